// The little JSON that korvel-cli writes (strings and numbers as JSON text), and texts in
// quotes for its other reports.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace korvel::cli {

// How a control character is written between quotes.
enum class Escapes {
  Json,  // \u001f; DEL stays as it is
  C,     // \x1F, DEL too
};

// `text` in double quotes, with quotes, backslashes and control characters escaped (\n, \r
// and \t by name, the others as `escapes` says); every other byte is kept.
std::string Quoted(std::string_view text, Escapes escapes);

// A JSON string literal, quotes included. Bytes that are no valid UTF-8 (point files may hold
// them) become U+FFFD, so the output is always valid UTF-8 JSON.
std::string JsonString(std::string_view utf8);
// What kind of failure an exception reports, for JSON: "not_found", "access_denied",
// "is_directory", "unreadable" for other file errors, "invalid" for anything else.
std::string FailureKind(const std::exception& error);

// The shortest text that reads back as the same double; null for NaN and infinities.
std::string JsonNumber(double value);

}  // namespace korvel::cli
