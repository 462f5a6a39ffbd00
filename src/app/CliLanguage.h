// korvel-cli --lang CODE: the language of the tool's messages, help texts included.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace korvel::cli {

// The value of the option "--lang CODE" or "--lang=CODE", which every command accepts
// anywhere before "--"; none when it is not given.
std::optional<std::string> FindLanguageArgument(int argc, const char* const* argv);

// The language the locale environment asks for: the first of LANGUAGE (its first entry),
// LC_ALL, LC_MESSAGES and LANG that is set and not empty, as a code without its codeset and
// modifier ("en_GB.UTF-8" -> "en_GB"); empty for none and for the "C" and "POSIX" locales.
std::string EnvironmentLanguage();

// Where the language in use came from.
enum class LanguageSource { Option, Stored, Environment, Builtin };

struct LanguageChoice {
  std::string code;  // empty for the built-in texts
  LanguageSource source = LanguageSource::Builtin;
};

// Switches the texts before the command line is built, so the help comes out translated
// too. The language is, in this order: the --lang code; the language stored in the tool's
// options (chosen language, else the fallback); the locale environment; the built-in
// Russian. A store that cannot be read means no stored language, and one that another program
// holds is not waited for (so commands that need no store never wait); a stored or environment
// language without a catalogue is passed over. Answers kExitUsage for a malformed --lang
// code and kExitOk otherwise; a missing or broken catalogue of a --lang code is reported on
// `err` and the texts stay Russian.
int ApplyLanguage(int argc, const char* const* argv, std::ostream& err);

// The language ApplyLanguage put in use.
const LanguageChoice& AppliedLanguage();

// Declares --lang on the application, for the help and the parser (ApplyLanguage did the
// work already).
void AddLanguageOption(CLI::App& app);

}  // namespace korvel::cli
