// Running the built korvel-cli (or another program) from the end-to-end tests.
#pragma once

#include <string>

#include "common/Programs.h"
#include "points/PointTestUtil.h"

namespace korvel::test {

#ifdef _WIN32
inline const std::string kCli = KORVEL_BINARY_DIR "/src/app/korvel-cli.exe";
#else
inline const std::string kCli = KORVEL_BINARY_DIR "/src/app/korvel-cli";
#endif

}  // namespace korvel::test
