#include "dxf/DXFWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/CodePage1251.h"
#include "base/Numbers.h"

namespace korvel {
namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kDigits = 15;     // significant digits of a real
constexpr int kAllDigits = 17;  // digits that read back as the same double

}  // namespace

char* FormatDXFReal(char* out, double value) {
  if (!std::isfinite(value)) {
    const std::string text = FloatToStr(value, kDigits);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  char* end = FormatGeneral(out, value, kDigits);
  // Next to the largest double, 15 digits may round beyond it (1.79769313486232E308), which
  // a reader takes for infinity: such a value is written in full.
  if (std::fabs(value) >= 1e308) {
    double back = 0;
    if (std::from_chars(out, end, back).ec == std::errc::result_out_of_range)
      end = FormatGeneral(out, value, kAllDigits);
  }
  return end;
}

std::string DXFRealToStr(double value) {
  char text[kMaxDXFRealChars];
  return std::string(text, FormatDXFReal(text, value));
}

TDXFWriter::TDXFWriter(TDXFSink& sink) : sink_(sink), buffer_(new char[kBufferSize]) {}

TDXFWriter::~TDXFWriter() = default;

bool TDXFWriter::Reserve(std::size_t size) {
  if (kBufferSize - used_ >= size) return true;
  Flush();
  return size <= kBufferSize;
}

void TDXFWriter::EndLine() {
  std::memcpy(buffer_.get() + used_, kLineEnd, 2);
  used_ += 2;
}

void TDXFWriter::LineSlow(std::string_view text) {
  if (!Reserve(text.size() + 2)) {  // longer than the whole buffer
    sink_.Write(text);
    sink_.Write(kLineEnd);
    return;
  }
  Line(text);
}

void TDXFWriter::LinesSlow(std::string_view lines) {
  if (!Reserve(lines.size())) return sink_.Write(lines);  // longer than the whole buffer
  Lines(lines);
}

void TDXFWriter::Int(std::int32_t value) {
  Reserve(16);
  char* begin = buffer_.get() + used_;
  used_ += static_cast<std::size_t>(std::to_chars(begin, begin + 14, value).ptr - begin);
  EndLine();
}

namespace {

// Writes every percent sign of a run of two or more as "%%%", which CAD draws as one "%":
// otherwise "%%" starts a control code ("%%c" draws a diameter sign, "%%u" underlines). A
// lone "%" is drawn as it is. At most `room` bytes are kept, cut between whole characters
// and whole "%%%".
void EscapePercentRuns(std::string& text, std::size_t room) {
  std::string out;
  out.reserve(std::min(room, text.size() * 3));
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = 1;
    if (text[i] == '%')
      while (i + run < text.size() && text[i + run] == '%')
        ++run;
    if (text[i] != '%' || run == 1) {
      if (out.size() == room) break;
      out += text[i];
      i += 1;
      continue;
    }
    const std::size_t fit = std::min(run, (room - out.size()) / 3);
    out.append(fit * 3, '%');
    if (fit < run) break;
    i += run;
  }
  text.swap(out);
}

}  // namespace

void TDXFWriter::ValueLine(std::string_view utf8, bool text, std::string& out) {
  const char control = text ? ' ' : '_';
  const auto isControl = [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) == 0x7F;
  };
  out.clear();
  AppendCp1251(out, utf8);
  for (char& c : out)
    if (isControl(c)) c = control;
  // One byte a character in the code page: the cut falls between two characters.
  if (text && out.find("%%") != std::string::npos)
    EscapePercentRuns(out, kDXFMaxValueBytes);
  else if (out.size() > kDXFMaxValueBytes)
    out.resize(kDXFMaxValueBytes);
  out += kLineEnd;
}

namespace {

// Short printable ASCII without a run of percent signs in a text: the common case, which is
// written as it is.
bool Plain(std::string_view utf8, bool text) {
  const bool printable = std::all_of(utf8.begin(), utf8.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x20 && b < 0x7F;
  });
  return printable && utf8.size() <= kDXFMaxValueBytes &&
         !(text && utf8.find("%%") != std::string_view::npos);
}

}  // namespace

void TDXFWriter::Name(std::string_view utf8) {
  for (const TNameLine& name : names_)
    if (name.utf8.size() == utf8.size() && name.utf8 == utf8 && !name.line.empty())
      return Lines(name.line);
  TNameLine& name = names_[nextName_];
  nextName_ = (nextName_ + 1) % names_.size();
  name.utf8.assign(utf8);
  if (Plain(utf8, false))
    name.line.assign(utf8).append(kLineEnd);
  else
    ValueLine(utf8, false, name.line);
  Lines(name.line);
}

void TDXFWriter::Text(std::string_view utf8) {
  if (Plain(utf8, true)) return Line(utf8);
  ValueLine(utf8, true, scratch_);
  Lines(scratch_);
}

void TDXFWriter::Flush() {
  if (used_ == 0) return;
  const std::size_t size = used_;
  used_ = 0;
  sink_.Write(std::string_view(buffer_.get(), size));
}

}  // namespace korvel
