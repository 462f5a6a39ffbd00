#include "CliConfig.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <ostream>

#include "CliLanguage.h"
#include "CliStatus.h"
#include "base/Resources.h"
#include "platform/Registry.h"
#include "points/KV_ClassFactory.h"
#include "settings/Translations.h"

namespace korvel::cli {
namespace {

// "en (English)", or "not set".
std::string LanguageText(const std::string& code) {
  if (code.empty()) return Str(RS::rskv_cli_cfg_none);
  const std::string name = LanguageName(code);
  return name.empty() ? code : code + " (" + name + ")";
}

std::string SourceText(LanguageSource source) {
  switch (source) {
    case LanguageSource::Option:
      return Str(RS::rskv_cli_cfg_fromoption);
    case LanguageSource::Stored:
      return Str(RS::rskv_cli_cfg_fromstore);
    case LanguageSource::Environment:
      return Str(RS::rskv_cli_cfg_fromenv);
    case LanguageSource::Builtin:
      break;
  }
  return Str(RS::rskv_cli_cfg_builtin);
}

std::string KeyText(const TLocaleOptions& locale) {
  std::string path = locale.Path();
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::string(RootName(TRegistryRoot::CurrentUser)) + path;
}

}  // namespace

ConfigCommands AddConfigCommand(CLI::App& app, ConfigOptions& options) {
  ConfigCommands commands;
  commands.config = app.add_subcommand("config", Str(RS::rskv_cli_config));
  commands.config->require_subcommand(1, 1);
  commands.language = commands.config->add_subcommand("language", Str(RS::rskv_cli_cfg_language));
  commands.language->add_option("CODE", options.language, Str(RS::rskv_cli_cfg_code))
      ->required()
      ->type_name("CODE");
  commands.show = commands.config->add_subcommand("show", Str(RS::rskv_cli_cfg_show));
  return commands;
}

int RunConfigLanguage(const ConfigOptions& options, std::ostream& out, std::ostream& err) {
  const std::string& code = options.language;
  if (!IsValidLanguageCode(code)) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_badlang, code) << '\n';
    return kExitUsage;
  }
  if (!code.starts_with(kBuiltinLanguage) &&
      FindCatalogue(code, DefaultCatalogueFolders()).empty()) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_cfg_nolanguage, code) << '\n';
    return kExitUsage;
  }
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    Options()->UserOptions().LocaleOptions().SetLocaleStr(code);
    Options()->SaveAll();
  } catch (const std::exception& e) {
    err << "korvel-cli: " << e.what() << '\n';
    return kExitUnreadable;
  }
  // The confirmation already in the language chosen.
  try {
    SetLanguage(code, DefaultCatalogueFolders());
  } catch (const std::exception&) {
  }
  out << FormatRes(RS::rskv_cli_cfg_stored, LanguageText(code)) << '\n';
  return kExitOk;
}

int RunConfigShow(std::ostream& out, std::ostream& err) {
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    const TLocaleOptions& locale = Options()->UserOptions().LocaleOptions();
    const LanguageChoice& applied = AppliedLanguage();
    out << FormatRes(RS::rskv_cli_cfg_chosen, LanguageText(locale.LocaleStr())) << '\n'
        << FormatRes(RS::rskv_cli_cfg_fallback, LanguageText(locale.FallbackStr())) << '\n'
        << FormatRes(
               RS::rskv_cli_cfg_inuse,
               LanguageText(applied.code.empty() ? std::string(kBuiltinLanguage) : applied.code),
               SourceText(applied.source))
        << '\n'
        << FormatRes(RS::rskv_cli_cfg_key, KeyText(locale)) << '\n';
  } catch (const std::exception& e) {
    err << "korvel-cli: " << e.what() << '\n';
    return kExitUnreadable;
  }
  return kExitOk;
}

}  // namespace korvel::cli
