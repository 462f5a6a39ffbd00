// A program that loads and saves the tool's options the way the desktop program does, for
// the tests that need a second process.
//
//   settings_options_probe [--recent PATH]... [--lang CODE]
//
// It creates the tool's class factory (which loads the options), prints what it found, sets
// the login name of the user as the main window does, records the recent files and the
// language given, saves the options and frees the factory. Output, one item a line:
//   lang=<LocaleStr>  login=<OldLogin>  recent=<path> (most recent first)
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <iostream>
#include <string>
#include <string_view>

#include "platform/LoginName.h"
#include "points/KV_ClassFactory.h"
#include "settings/MClassFactory.h"

int main(int argc, char** argv) {
  using namespace korvel;
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);  // "\n" as on Linux, not CR LF
#endif
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    TUserOptions& user = Options()->UserOptions();
    std::cout << "lang=" << user.LocaleOptions().LocaleStr() << '\n';
    std::cout << "login=" << user.OldLogin() << '\n';
    for (const std::string& path : user.FileList().Items())
      std::cout << "recent=" << path << '\n';

    user.SetOldLogin(LoginName());
    for (int i = 1; i + 1 < argc; i += 2) {
      const std::string_view option(argv[i]);
      if (option == "--recent")
        user.FileList().AddFile(argv[i + 1]);
      else if (option == "--lang")
        user.LocaleOptions().SetLocaleStr(argv[i + 1]);
      else
        throw std::invalid_argument("unknown option " + std::string(option));
    }
    Options()->SaveAll();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
