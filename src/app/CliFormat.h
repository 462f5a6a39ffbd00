// korvel-cli format save NAME [READING] | format list [--json] | format show NAME [--json] |
// format delete NAME: the named formats (points/KV_Formats.h), the read options the user
// keeps under a name, shared with the desktop program through the user's options.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "CliReading.h"

namespace CLI {
class App;
}

namespace korvel::cli {

struct FormatOptions {
  std::string name;  // save, show, delete
  bool json = false;
  // save: the options of the format; with --format, another format to start from.
  ReadingOptions reading;
};

struct FormatCommands {
  CLI::App* format = nullptr;
  CLI::App* save = nullptr;
  CLI::App* list = nullptr;
  CLI::App* show = nullptr;
  CLI::App* remove = nullptr;
};

// Adds "format" with its subcommands "save", "list", "show" and "delete".
FormatCommands AddFormatCommand(CLI::App& app, FormatOptions& options);

// Saves the reading options given (the others at their defaults, or with --format at that
// format's) under NAME, replacing a format of that name; says so with the options saved.
// A name that cannot name a format gives 2, a store that does not take it 3.
int RunFormatSave(FormatOptions& options, std::ostream& out, std::ostream& err);
// Every format, one line each: the name, a tab and the options that differ from the defaults
// as the command line gives them; with --json one array of objects (see FormatJson).
int RunFormatList(const FormatOptions& options, std::ostream& out, std::ostream& err);
// One format: "name: ...", then every option as "encoding: cp1251", ... one per line (the
// keys of FormatJson); with --json its object. An unknown name gives 2 and the list.
int RunFormatShow(const FormatOptions& options, std::ostream& out, std::ostream& err);
// Deletes the format; an unknown name gives 2 and the list.
int RunFormatDelete(const FormatOptions& options, std::ostream& out, std::ostream& err);

// The format of `name` (any letter case) among the user's formats: 0. Else 2 (none of that
// name; the message on `err` lists the formats) or 3 (the formats cannot be read; the reason
// on `err`).
int FindFormat(const std::string& name, TKV_Format& found, std::ostream& err);
// The user's formats, read from the store now (raises ERegistryError when it cannot be).
std::vector<TKV_Format> ListFormats();
// "There is no format "X"; the formats are: A, B" (or that none is saved).
std::string UnknownFormatText(const std::string& name, const std::vector<TKV_Format>& formats);
// {"name": ..., "encoding": "cp1251", "separator": "tab", "columns": "name,y,x,h,code",
// "skip_lines": 1, "comment": "#", "count_line": false}: the same in every language.
std::string FormatJson(const TKV_Format& format);

}  // namespace korvel::cli
