// korvel-cli config language CODE | config show: the settings the tool shares with the
// desktop program, kept in the current user's registry store (the language key of the user
// options).
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace korvel::cli {

struct ConfigOptions {
  std::string language;  // config language CODE
};

struct ConfigCommands {
  CLI::App* config = nullptr;
  CLI::App* language = nullptr;
  CLI::App* show = nullptr;
};

// Adds "config" with its subcommands "language" and "show".
ConfigCommands AddConfigCommand(CLI::App& app, ConfigOptions& options);

// Stores the language CODE names as the chosen interface language, where the desktop program
// keeps it, and says so in that language: a catalogue's code or a standard form of it
// ("en_GB", "en-GB", "en_US.UTF-8" store "en"; LanguageCodes.h). Anything else is refused
// with 2 and the list of languages. The value is read back in the same transaction before
// it is called stored; a store that does not take it (no rights, not a file, busy) gives 3
// with the reason.
int RunConfigLanguage(const ConfigOptions& options, std::ostream& out, std::ostream& err);

// Prints the stored language, the fallback, the language in use with where it came from,
// and the key that holds them, as the store holds them now. A store that cannot be read
// (damaged, not a file, busy) gives 3 and the reason, nothing on `out`.
int RunConfigShow(std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
