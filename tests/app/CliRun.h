// Running the built korvel-cli (or another program) from the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "points/PointTestUtil.h"

namespace korvel::test {

inline const std::string kCli = KORVEL_BINARY_DIR "/src/app/korvel-cli";

// The argument in single quotes for the shell.
inline std::string Quote(const std::string& arg) {
  std::string out = "'";
  for (char c : arg)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs a program with arguments through the shell, with no input, capturing both output
// streams. The locale environment is cleared, so the built-in language is the default
// whatever the caller's locale; `environment` ("LANG=en_US.UTF-8 ...") sets variables anew.
inline Result RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& environment = {}) {
  TempDir dir;
  std::string command =
      "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG " + environment + " " + Quote(program);
  for (const auto& arg : args)
    command += " " + Quote(arg);
  command += " </dev/null >" + Quote(dir.Path("out")) + " 2>" + Quote(dir.Path("err"));
  const int rc = std::system(command.c_str());
  Result result;
  result.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  result.out = ReadBytes(dir.Path("out"));
  result.err = ReadBytes(dir.Path("err"));
  return result;
}

}  // namespace korvel::test
