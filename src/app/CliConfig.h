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

// Stores CODE as the chosen interface language, where the desktop program keeps it, and says
// so in that language. A code that no catalogue beside the program knows (the built-in
// Russian aside) is refused with 2; a store that cannot be written gives 3.
int RunConfigLanguage(const ConfigOptions& options, std::ostream& out, std::ostream& err);

// Prints the stored language, the fallback, the language in use with where it came from,
// and the key that holds them. A store that cannot be read gives 3.
int RunConfigShow(std::ostream& out, std::ostream& err);

}  // namespace korvel::cli
