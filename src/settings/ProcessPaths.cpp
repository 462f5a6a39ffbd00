/*
 * Holds the program's paths in one function-local static, which the first caller fills and both
 * accessors share, so the references they return stay valid until static objects are destroyed at
 * exit.
 */
#include "settings/ProcessPaths.h"

#include <filesystem>

#include "base/FileTime.h"
#include "platform/AppDataFolder.h"
#include "platform/ProgramFile.h"

namespace korvel {

namespace {

struct Paths {
  std::string appData;
  std::string iniFile;
};

Paths Compute() {
  return {ApplicationDataFolder(kAppDataFolderName), IniFileNameFor(ProgramFilePath())};
}

Paths& ProcessPaths() {
  static Paths paths = Compute();
  return paths;
}

}  // namespace

void InitProcessPaths() { ProcessPaths(); }

const std::string& AppDataPath() { return ProcessPaths().appData; }

const std::string& IniFileName() { return ProcessPaths().iniFile; }

std::string IniFileNameFor(std::string_view programFile) {
  std::filesystem::path name = ToPath(programFile).filename();
  // An empty path, or one ending in a separator, has no file name; the result is then
  // "korvel.ini".
  if (name.empty()) name = "korvel";
  name.replace_extension(".ini");
  return FromPath(name);
}

}  // namespace korvel
