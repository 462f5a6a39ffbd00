// The login name of the user who runs the program.
#pragma once

#include <string>

namespace korvel {

// The account name of the process's user (Windows: the user name of the account; elsewhere
// the name of the effective user ID in the user database, else $LOGNAME or $USER). Empty when
// none can be found.
std::string LoginName();

}  // namespace korvel
