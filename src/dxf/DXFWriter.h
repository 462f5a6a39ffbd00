// The text form of a DXF file: lines ended by CR LF, written through a buffer to a sink.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace korvel {

// Where the bytes of a DXF file go.
class TDXFSink {
 public:
  virtual ~TDXFSink() = default;
  // Takes the next bytes; raises on failure.
  virtual void Write(std::string_view bytes) = 0;
};

// Keeps the bytes in memory.
class TDXFStringSink : public TDXFSink {
 public:
  void Write(std::string_view bytes) override { text_.append(bytes); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// The most bytes a name or a text value takes in the file: readers cut or refuse longer ones.
inline constexpr std::size_t kDXFMaxValueBytes = 255;

// The longest text FormatDXFReal writes.
inline constexpr std::size_t kMaxDXFRealChars = 32;

// Writes the text of a real at `out` (room for kMaxDXFRealChars) and returns the end. The
// text is that of FloatToStr(value, 15): rounded to 15 significant digits, trailing zeros
// dropped, no point for whole numbers, plain notation while the decimal exponent lies in
// -5..14 (0.00001 up to 999999999999999), else exponent form with "E", the exponent's sign
// only when negative and no leading zeros (1E15, 1.5E-7, -2.25E20). A value that 15 digits
// would round beyond the largest double gets 17 (1.7976931348623157E308), so that it reads
// back finite.
char* FormatDXFReal(char* out, double value);
// The same as a string.
std::string DXFRealToStr(double value);

// Writes DXF lines. A group is two lines, the group code and the value; the codes are
// written exactly as the caller gives them ("0" or "  0"), since the file keeps both forms.
// Lines collect in a buffer of about a megabyte that goes to the sink when full and on Flush.
//
// A drawing of a million points writes some forty million lines, most of them fixed: the
// entity writers hand each run of fixed lines over at once (Lines), and the names, which
// repeat from one entity to the next, are converted once and then copied (Name).
class TDXFWriter {
 public:
  explicit TDXFWriter(TDXFSink& sink);
  ~TDXFWriter();
  TDXFWriter(const TDXFWriter&) = delete;
  TDXFWriter& operator=(const TDXFWriter&) = delete;

  // A line holding `text` as it is.
  void Line(std::string_view text) {
    if (kBufferSize - used_ < text.size() + 2) return LineSlow(text);
    char* at = buffer_.get() + used_;
    std::memcpy(at, text.data(), text.size());
    std::memcpy(at + text.size(), "\r\n", 2);
    used_ += text.size() + 2;
  }
  // Whole lines as they are, each ended by CR LF already ("  0\r\nINSERT\r\n").
  void Lines(std::string_view lines) {
    if (kBufferSize - used_ < lines.size()) return LinesSlow(lines);
    std::memcpy(buffer_.get() + used_, lines.data(), lines.size());
    used_ += lines.size();
  }
  // A line holding a real (see FormatDXFReal).
  void Real(double value) {
    if (kBufferSize - used_ < kMaxDXFRealChars + 2) Flush();
    char* end = FormatDXFReal(buffer_.get() + used_, value);
    std::memcpy(end, "\r\n", 2);
    used_ = static_cast<std::size_t>(end + 2 - buffer_.get());
  }
  // A line holding a plain decimal integer.
  void Int(std::int32_t value);
  // A line holding a layer or block name, converted from UTF-8 to code page 1251, every
  // control character as "_" and cut to kDXFMaxValueBytes: a line break inside a value would
  // break the file's structure.
  void Name(std::string_view utf8);
  // The same for a text value, with every control character as a blank and every percent
  // sign of a run of two or more written "%%%", so that CAD shows the text as it is instead
  // of reading "%%c", "%%d", "%%p" or "%%u" as a symbol or an underline.
  void Text(std::string_view utf8);

  // Shorthands for a whole group: the code line, then the value line.
  void Group(std::string_view code, std::string_view value) {
    Line(code);
    Line(value);
  }
  void GroupReal(std::string_view code, double value) {
    Line(code);
    Real(value);
  }
  void GroupName(std::string_view code, std::string_view utf8) {
    Line(code);
    Name(utf8);
  }
  void GroupText(std::string_view code, std::string_view utf8) {
    Line(code);
    Text(utf8);
  }

  // Hands the buffered bytes to the sink.
  void Flush();

 private:
  static constexpr std::size_t kBufferSize = std::size_t{1} << 20;

  // Makes room for `size` more bytes in the buffer, flushing when needed; false when the
  // buffer cannot hold that many at all.
  bool Reserve(std::size_t size);
  void EndLine();
  // Line and Lines when the buffer has no room for them.
  void LineSlow(std::string_view text);
  void LinesSlow(std::string_view lines);
  // Name and Text: `utf8` as the line it gives (see those), written to `out`.
  static void ValueLine(std::string_view utf8, bool text, std::string& out);

  // The names converted last: each as given and as its whole line.
  struct TNameLine {
    std::string utf8;
    std::string line;
  };

  TDXFSink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string scratch_;  // a converted text, reused
  std::array<TNameLine, 8> names_;
  std::size_t nextName_ = 0;  // the entry the next new name replaces
};

}  // namespace korvel
