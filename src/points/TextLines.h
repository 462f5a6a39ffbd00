// TTextLines: the lines of a text file, held compactly. The file's bytes stay in one buffer
// and only the start of every line is kept beside them, so a file of a million lines costs
// its own size plus one offset per line, not a string object per line.
#pragma once

#include <cstddef>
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

  std::size_t Count() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  bool Empty() const { return Count() == 0; }
  // Line `index` without its line break; valid until the lines change.
  std::string_view operator[](std::size_t index) const;
  // The text as it was given, line breaks included.
  const std::string& Text() const { return text_; }

  void Clear();
  void Swap(TTextLines& other) noexcept;

 private:
  std::string text_;
  // Count() + 1 entries: line i spans [starts_[i], starts_[i + 1]) less its line break.
  std::vector<std::size_t> starts_;
};

}  // namespace korvel
