// The folder where the program keeps the data files of the user who runs it.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

// The user's base folder for application data: %LOCALAPPDATA% on Windows; elsewhere
// $XDG_DATA_HOME, or ~/.local/share when that is unset or not an absolute path. Empty when
// it cannot be told (Windows without LOCALAPPDATA).
std::string UserDataFolder();

// The base folder, `folderName` and a trailing separator ("/home/ann/.local/share/Maltrow/").
// The folder is created with every missing level; when that fails the path is answered all
// the same (whoever writes there reports the error). Without a base folder the path starts at
// the root of the file system (Windows: of the current drive).
std::string ApplicationDataFolder(std::string_view folderName);

}  // namespace korvel
