// The command line's own texts in the current language: the help layout (headings, usage
// line, markers), the help and version flags, and the messages of a command line that does
// not parse.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
class ParseError;
class Validator;
}  // namespace CLI

namespace korvel::cli {

// Sets up `app` before any option or command is added to it: translated help layout and
// headings, -h/--help and --version, and options of the application accepted after a command
// too (so --lang may stand anywhere). Commands added later inherit all of it.
void SetUpApplication(CLI::App& app);

// Once every command is added: gives the commands' own help flags the translated option
// group, and leaves the type of plain text operands unsaid ("FILE...", not "FILE TEXT ...").
void FinishApplication(CLI::App& app);

// A check that the value is one of `values`, with a translated message ("--root: ...").
CLI::Validator OneOf(std::vector<std::string> values);

// Checks of numbers with translated messages: a number above 0; a whole number in
// [min, max] written in decimal digits only (a "-" before them where min is below 0), so
// "0x10", "1e3", "+5" and " 5" are refused and "007" is 7. IntegerIn hands the number on in
// its plain form (the parser would read "010" as octal 8): add it with transform(). Its
// message says the range in words ("a whole number from 0 to 9").
CLI::Validator PositiveNumber();
CLI::Validator IntegerIn(int min, int max);

// "korvel-cli 0.1.0 (built 2026-12-15)": the project's version and the build date.
std::string VersionText();

// The message for a command line that does not parse, in the current language.
std::string ParseErrorText(const CLI::ParseError& error);

// The arguments (the program's name first) with every "--name=" that gives an option an
// empty value split into "--name" and an empty argument: the parser takes that as the
// option's value, where it would take the next argument instead ("check --comment= a.txt"
// would check nothing but read "a.txt" as the comment). Operands after "--" stay as they are.
std::vector<std::string> SplitEmptyValues(int argc, const char* const* argv);

// The first word where a command is expected that names none of them ("korvel-cli frobnicate",
// "korvel-cli project frobnicate"), as a message listing the commands there; none when every
// command word is known.
std::optional<std::string> UnknownCommand(CLI::App& app, int argc, const char* const* argv);

}  // namespace korvel::cli
