// korvel-cli --lang CODE: the language of the tool's messages, help texts included.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace korvel::cli {

// The value of the global option "--lang CODE" or "--lang=CODE", looked for before the
// subcommand (as the option is accepted there); none when it is not given.
std::optional<std::string> FindLanguageArgument(int argc, const char* const* argv);

// Switches the texts before the command line is built, so the help comes out translated
// too: to the --lang code when given, else to the language stored in the tool's options
// (chosen language, else the fallback), with the catalogues beside the program. A store that
// cannot be read means no stored language. Answers kExitUsage for a malformed code and
// kExitOk otherwise; a missing or broken catalogue of a --lang code is reported on `err` and
// the texts stay Russian.
int ApplyLanguage(int argc, const char* const* argv, std::ostream& err);

// Declares --lang on the application, for the help and the parser (ApplyLanguage did the
// work already).
void AddLanguageOption(CLI::App& app);

}  // namespace korvel::cli
