// Reads arbitrary bytes as a point file: the text users hand us most. Every input must be
// split into lines and read without a crash, a sanitizer report or an exception, and what
// is read must be consistent: the lines put together give the decoded text back, every problem has
// its message and its record on a line of the file, and the good lines and the failing ones
// add up to the count the first line announces.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "base/Numbers.h"
#include "base/Text.h"
#include "base/Utf8.h"
#include "points/KV_Data.h"
#include "points/KV_ReadOptions.h"

using namespace korvel;

namespace {

[[noreturn]] void Finding(const char* what) {
  std::cerr << what << '\n';
  std::abort();
}

// The lines with the breaks between them must be the text again, and no line may hold a
// break.
void CheckLines(const TTextLines& lines) {
  const std::string& text = lines.Text();
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.Count(); ++i) {
    const std::string_view line = lines[i];
    if (line.find_first_of("\r\n") != std::string_view::npos) Finding("a line holds a break");
    if (text.compare(at, line.size(), line) != 0) Finding("a line is not where the text has it");
    at += line.size();
    if (text.compare(at, 2, "\r\n") == 0)
      at += 2;
    else if (at < text.size() && (text[at] == '\r' || text[at] == '\n'))
      ++at;
    else if (i + 1 < lines.Count())
      Finding("two lines without a break between them");
  }
  if (at != text.size()) Finding("the lines do not cover the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckLines(TTextLines(input));

  auto file = NewObject<TKV_PointFile>();
  file->ReadText(input);
  const TTextLines& lines = file->Lines();
  CheckLines(lines);
  // The lines are the file's text as decoded; a UTF-8 file keeps its every byte.
  const TKV_DecodedText decoded = DecodePointFileText(input, TKV_Encoding::Auto);
  if (lines.Text() != decoded.text) Finding("the lines are not the file as it was decoded");
  if (decoded.used == TKV_Encoding::Utf8) {
    const bool mark = std::string_view(input).starts_with("\xEF\xBB\xBF");
    if ((mark ? "\xEF\xBB\xBF" + lines.Text() : lines.Text()) != input)
      Finding("a UTF-8 file is not read as it stands");
  } else if (!IsValidUtf8(lines.Text())) {
    Finding("a decoded file is not UTF-8");
  }

  const auto errors = static_cast<std::size_t>(file->ErrorCount());
  if (file->Problems().size() != errors) Finding("not one record per error");
  if (file->Messages().size() < errors) Finding("an error without a message");
  for (const TKV_ReadProblem& problem : file->Problems()) {
    if (problem.line < 1 ||
        (problem.line > 1 && static_cast<std::size_t>(problem.line) > lines.Count()))
      Finding("a record points at no line of the file");
  }
  std::int32_t count = 0;
  if (lines.Count() >= 2 && TryStrToInt(Trim(lines[0]), count) && count > 0 &&
      static_cast<std::size_t>(count) < lines.Count()) {
    if (static_cast<std::size_t>(file->Points().Count()) + errors !=
        static_cast<std::size_t>(count))
      Finding("points and errors do not add up to the count");
  }
  for (int kind = 0; kind < 4; ++kind)
    file->DisplayText(kind);
  return 0;
}
