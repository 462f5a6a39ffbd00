// TTextLines: the lines of a text file, held compactly. The file's bytes stay in one buffer
// and only the start of every line is kept beside them, so a file of a million lines costs
// its own size plus one offset per line (four bytes below 4 GiB), not a string object per
// line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TTextLines {
 public:
  TTextLines() = default;
  // Splits `text` at CR LF, LF and CR. A line break at the very end adds no empty line;
  // every other byte (NUL, tabs, bytes that are no UTF-8) stays in its line.
  explicit TTextLines(std::string text);

  std::size_t Count() const {
    const std::size_t starts = starts64_.empty() ? starts32_.size() : starts64_.size();
    return starts == 0 ? 0 : starts - 1;
  }
  bool Empty() const { return Count() == 0; }
  // Line `index` without its line break; valid until the lines change.
  std::string_view operator[](std::size_t index) const;
  // The text as it was given, line breaks included.
  const std::string& Text() const { return text_; }

  void Clear();
  void Swap(TTextLines& other) noexcept;

 private:
  template <class Offset>
  void Split(std::vector<Offset>& starts);
  std::size_t Start(std::size_t index) const {
    return starts64_.empty() ? starts32_[index] : static_cast<std::size_t>(starts64_[index]);
  }

  std::string text_;
  // Count() + 1 entries, in one of the two: line i spans [Start(i), Start(i + 1)) less its
  // line break. A text of 4 GiB or more takes 64-bit offsets.
  std::vector<std::uint32_t> starts32_;
  std::vector<std::uint64_t> starts64_;
};

}  // namespace korvel
