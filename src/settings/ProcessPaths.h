// Paths the whole program uses, computed once, when the program starts.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The folder name of the application data, below the user's data folder.
inline constexpr std::string_view kAppDataFolderName = "Maltrow";

// Computes the paths (and creates the application-data folder). Programs call it first thing
// in main(); the accessors compute the paths on first use when it was not called.
void InitProcessPaths();

// The application-data folder with a trailing separator: on Windows "%LOCALAPPDATA%\Maltrow\",
// elsewhere "$XDG_DATA_HOME/Maltrow/" (default "~/.local/share/Maltrow/").
const std::string& AppDataPath();

// The INI file where dialogs keep their size: the program file's name with the extension
// ".ini" instead of its own, without a folder, so it is taken from the current folder
// ("korvel.ini"; "korvel-cli.ini").
const std::string& IniFileName();

// The INI file name for a program file name (the rule above).
std::string IniFileNameFor(std::string_view programFile);

}  // namespace korvel
