#include "CliLanguage.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <ostream>
#include <string_view>

#include "CliCheck.h"
#include "base/Errors.h"
#include "base/Resources.h"
#include "points/KV_ClassFactory.h"
#include "settings/Translations.h"

namespace korvel::cli {

namespace {

constexpr std::string_view kOption = "--lang";

// The language the tool's options hold; empty when none is stored or the store is out of
// reach.
std::string StoredLanguage() {
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    return Options()->UserOptions().LocaleOptions().ChosenLanguage();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

std::optional<std::string> FindLanguageArgument(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == kOption) {
      if (i + 1 < argc) return std::string(argv[i + 1]);
      return std::string();
    }
    if (arg.starts_with(kOption) && arg.size() > kOption.size() && arg[kOption.size()] == '=')
      return std::string(arg.substr(kOption.size() + 1));
    // "--" or the subcommand: global options end here.
    if (arg == "--" || !arg.starts_with("-")) break;
  }
  return std::nullopt;
}

int ApplyLanguage(int argc, const char* const* argv, std::ostream& err) {
  const std::optional<std::string> given = FindLanguageArgument(argc, argv);
  if (given && !IsValidLanguageCode(*given)) {
    err << FormatRes(RS::rskv_cli_badlang, *given) << '\n';
    return kExitUsage;
  }
  const std::string code = given ? *given : StoredLanguage();
  if (code.empty() || !IsValidLanguageCode(code)) return kExitOk;
  try {
    if (SetLanguage(code, DefaultCatalogueFolders()) == TLanguageResult::NotFound && given)
      err << FormatRes(RS::rskv_cli_nocatalogue, code) << '\n';
  } catch (const EFileError& e) {
    if (given) err << e.what() << '\n';
  }
  return kExitOk;
}

void AddLanguageOption(CLI::App& app) {
  // The value was taken by ApplyLanguage; the parser only has to accept it.
  static std::string parsed;
  app.add_option("--lang", parsed, Str(RS::rskv_cli_lang))->type_name("CODE");
}

}  // namespace korvel::cli
