#include "points/TextLines.h"

#include <cstring>

namespace korvel {
namespace {

// Calls `lineEnd(next)` for the end of every line break in text, where `next` is the
// offset of the byte after the break. CR LF is one break.
template <class F>
void ForEachBreak(const std::string& text, F&& lineEnd) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  // The next CR and the next LF, each searched again only once it has been passed, so the
  // scan stays linear also when a file holds only one kind of break.
  auto find = [end](const char* from, char c) {
    const void* hit =
        from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
    return hit ? static_cast<const char*>(hit) : end;
  };
  const char* cr = find(begin, '\r');
  const char* lf = find(begin, '\n');
  while (cr != end || lf != end) {
    const char* brk = cr < lf ? cr : lf;
    const char* next = brk + 1;
    if (*brk == '\r' && next < end && *next == '\n') ++next;  // CR LF
    lineEnd(static_cast<std::size_t>(next - begin));
    if (cr < next) cr = find(next, '\r');
    if (lf < next) lf = find(next, '\n');
  }
}

}  // namespace

TTextLines::TTextLines(std::string text) : text_(std::move(text)) {
  if (text_.empty()) return;
  std::size_t breaks = 0;
  ForEachBreak(text_, [&](std::size_t) { ++breaks; });
  starts_.reserve(breaks + 2);
  starts_.push_back(0);
  ForEachBreak(text_, [&](std::size_t next) { starts_.push_back(next); });
  // The text after the last break is one more line, unless the text ends with the break.
  if (starts_.back() != text_.size()) starts_.push_back(text_.size());
}

std::string_view TTextLines::operator[](std::size_t index) const {
  std::size_t begin = starts_[index];
  std::size_t end = starts_[index + 1];
  // Only line breaks hold CR or LF: strip the break (LF, CR or CR LF) at the line's end.
  if (end > begin && text_[end - 1] == '\n') --end;
  if (end > begin && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(begin, end - begin);
}

void TTextLines::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
}

void TTextLines::Swap(TTextLines& other) noexcept {
  text_.swap(other.text_);
  starts_.swap(other.starts_);
}

}  // namespace korvel
