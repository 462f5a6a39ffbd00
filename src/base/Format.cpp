/*
 * Expands percent placeholders in one pass over the format: plain characters are copied, and each
 * placeholder takes the next argument, becomes a body of text chosen by its type letter and is
 * then padded to its width. An argument's kind is checked before its value is read, since the kind
 * tells which union member was set. A malformed placeholder, a missing argument or a mismatched
 * kind ends in an exception, and the partly built text is dropped.
 */
#include "base/Format.h"

#include <cctype>
#include <charconv>

#include "base/Errors.h"
#include "base/Numbers.h"
#include "base/Resources.h"

namespace korvel {
namespace {

[[noreturn]] void Fail(std::string_view format) {
  // Built by hand: formatting the message must not recurse into a failing format.
  std::string message = Str(RS::rsformaterror);
  // Only the first marker is replaced; a message without one is thrown unchanged.
  auto pos = message.find("%s");
  if (pos != std::string::npos) message.replace(pos, 2, format);
  throw EConvertError(message);
}

// A body longer than the width is kept whole, as the fill is then negative. Width counts bytes.
void Pad(std::string& out, std::string_view body, int width, bool left) {
  const int fill = width - static_cast<int>(body.size());
  if (fill > 0 && !left) out.append(static_cast<std::size_t>(fill), ' ');
  out.append(body);
  if (fill > 0 && left) out.append(static_cast<std::size_t>(fill), ' ');
}

std::string Integer(std::uint64_t magnitude, bool negative, int base, bool upper, int digits) {
  char buf[72];
  auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base);
  std::string body(buf, res.ptr);
  if (upper)
    for (char& c : body)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Zeros go in before the sign does, so the sign is not counted as a digit: -7 with 3 digits
  // becomes 007, then -007.
  if (digits > static_cast<int>(body.size()))
    body.insert(0, static_cast<std::size_t>(digits) - body.size(), '0');
  if (negative) body.insert(0, 1, '-');
  return body;
}

}  // namespace

std::string FormatV(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%') {
      out.push_back(c);
      continue;
    }
    if (++i >= format.size()) Fail(format);
    if (format[i] == '%') {
      out.push_back('%');
      continue;
    }
    bool left = false;
    if (format[i] == '-') {
      left = true;
      if (++i >= format.size()) Fail(format);
    }
    int width = 0;
    // Reading stops once the number reaches 1000, which keeps the int from overflowing. In %12345d
    // the width becomes 1234 and the 5 is then taken for the type, which fails.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 1000)
      width = width * 10 + (format[i++] - '0');
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9' && precision < 1000)
        precision = precision * 10 + (format[i++] - '0');
    }
    if (i >= format.size() || next >= args.size()) Fail(format);
    const FormatArg& arg = args[next++];
    const char type = format[i];
    std::string body;
    switch (type) {
      case 'd':
        if (arg.kind() == FormatArg::Kind::Signed) {
          const std::int64_t v = arg.AsSigned();
          // Negating as unsigned also works for the lowest int64, whose magnitude 2^63 has no
          // signed counterpart.
          const std::uint64_t mag = v < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(v)
                                          : static_cast<std::uint64_t>(v);
          body = Integer(mag, v < 0, 10, false, precision);
        } else if (arg.kind() == FormatArg::Kind::Unsigned) {
          body = Integer(arg.AsUnsigned(), false, 10, false, precision);
        } else {
          Fail(format);
        }
        break;
      case 'u':
      case 'x':
      case 'X': {
        // A negative signed argument shows its 64-bit two's complement, so %x with an int of -1
        // gives sixteen f digits.
        std::uint64_t v;
        if (arg.kind() == FormatArg::Kind::Unsigned)
          v = arg.AsUnsigned();
        else if (arg.kind() == FormatArg::Kind::Signed)
          v = static_cast<std::uint64_t>(arg.AsSigned());
        else
          Fail(format);
        body = Integer(v, false, type == 'u' ? 10 : 16, type == 'X', precision);
        break;
      }
      case 's':
        if (arg.kind() != FormatArg::Kind::Text) Fail(format);
        body = arg.AsText();
        if (precision >= 0 && static_cast<std::size_t>(precision) < body.size())
          body.resize(static_cast<std::size_t>(precision));
        break;
      case 'f':
      case 'g':
      case 'e':
        if (arg.kind() != FormatArg::Kind::Real) Fail(format);
        // %.0f prints no decimals, whereas %.0g and %.0e fall back to 15.
        if (type == 'f')
          body = FormatFixed(arg.AsReal(), precision < 0 ? 2 : precision);
        else if (type == 'g')
          body = FloatToStr(arg.AsReal(), precision <= 0 ? 15 : precision);
        else
          body = FormatScientific(arg.AsReal(), precision <= 0 ? 15 : precision);
        break;
      default:
        Fail(format);
    }
    Pad(out, body, width, left);
  }
  return out;
}

}  // namespace korvel
