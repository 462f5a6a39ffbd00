/*
 * Builds JSON strings and numbers as text, along with quoted text for other reports and a short
 * word for the kind of a failure. JsonString repairs the UTF-8 first and leaves the escaping to
 * Quoted, which passes bytes from 0x80 up unchanged.
 */
#include "CliJson.h"

#include <charconv>
#include <cmath>

#include "base/Errors.h"
#include "base/Utf8.h"

namespace korvel::cli {

std::string Quoted(std::string_view text, Escapes escapes) {
  static constexpr char kHex[] = "0123456789abcdef0123456789ABCDEF";
  const char* hex = escapes == Escapes::Json ? kHex : kHex + 16;
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the test for control
    // characters below.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || (byte == 0x7F && escapes == Escapes::C)) {
          out += escapes == Escapes::Json ? "\\u00" : "\\x";
          out += hex[byte >> 4];
          out += hex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

std::string JsonString(std::string_view utf8) { return Quoted(ValidUtf8(utf8), Escapes::Json); }

std::string FailureKind(const std::exception& error) {
  const auto* file = dynamic_cast<const EFileError*>(&error);
  if (!file) return "invalid";
  // Maps the platform's own error code to the portable condition that std::errc values compare
  // with.
  const std::error_condition condition = file->Code().default_error_condition();
  if (condition == std::errc::no_such_file_or_directory) return "not_found";
  if (condition == std::errc::permission_denied || condition == std::errc::operation_not_permitted)
    return "access_denied";
  if (condition == std::errc::is_a_directory) return "is_directory";
  return "unreadable";
}

std::string JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char buffer[64];
  // The shortest form of a double takes at most 24 characters, so the buffer suffices and the
  // result's error code needs no test.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace korvel::cli
