// Where the running program's file is.
#pragma once

#include <string>

namespace korvel {

// The full path of the running program's file ("/usr/bin/korvel-cli"); empty when the system
// does not tell.
std::string ProgramFilePath();

// The folder of the program's file with a trailing separator; empty when unknown.
std::string ProgramFolder();

}  // namespace korvel
