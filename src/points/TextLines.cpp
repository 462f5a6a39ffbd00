#include "points/TextLines.h"

#include <cstring>
#include <limits>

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
  if (text_.size() <= std::numeric_limits<std::uint32_t>::max())
    Split(starts32_);
  else
    Split(starts64_);
}

template <class Offset>
void TTextLines::Split(std::vector<Offset>& starts) {
  const std::size_t size = text_.size();
  // Room for a line per 16 bytes, without counting them first: point files have longer
  // lines, and the pages of the room no line reaches are never touched.
  starts.reserve(size / 16 + 2);
  starts.push_back(0);
  ForEachBreak(text_, [&](std::size_t next) { starts.push_back(static_cast<Offset>(next)); });
  // The text after the last break is one more line, unless the text ends with the break.
  if (starts.back() != size) starts.push_back(static_cast<Offset>(size));
}

std::string_view TTextLines::operator[](std::size_t index) const {
  const std::size_t begin = Start(index);
  std::size_t end = Start(index + 1);
  // Only line breaks hold CR or LF: strip the break (LF, CR or CR LF) at the line's end.
  if (end > begin && text_[end - 1] == '\n') --end;
  if (end > begin && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(begin, end - begin);
}

void TTextLines::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  std::vector<std::uint32_t>().swap(starts32_);
  std::vector<std::uint64_t>().swap(starts64_);
}

void TTextLines::Swap(TTextLines& other) noexcept {
  text_.swap(other.text_);
  starts32_.swap(other.starts32_);
  starts64_.swap(other.starts64_);
}

}  // namespace korvel
