// The little JSON that korvel-cli writes: strings and numbers as JSON text.
#pragma once

#include <string>
#include <string_view>

namespace korvel::cli {

// A JSON string literal, quotes included. Bytes that are no valid UTF-8 (point files may hold
// them) become U+FFFD, so the output is always valid UTF-8 JSON.
std::string JsonString(std::string_view utf8);
// The shortest text that reads back as the same double; null for NaN and infinities.
std::string JsonNumber(double value);

}  // namespace korvel::cli
