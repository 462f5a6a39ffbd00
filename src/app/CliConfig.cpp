/*
 * Registers the config subcommands and carries out their two actions on the language setting in
 * the current user's registry store. Each action first creates the class factory, reaches the
 * locale options through Options(), and opens their key with OpenOwnKey. Store failures travel as
 * exceptions to a catch that prints the reason on `err` and returns kExitUnreadable. An unknown
 * language is refused earlier, before the store is touched.
 */
#include "CliConfig.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <exception>
#include <ostream>
#include <string>
#include <vector>

#include "CliLanguage.h"
#include "CliStatus.h"
#include "base/Resources.h"
#include "platform/Registry.h"
#include "points/KV_ClassFactory.h"
#include "settings/LanguageCodes.h"
#include "settings/Translations.h"

namespace korvel::cli {
namespace {

// "en (English)", or "not set".
std::string LanguageText(const std::string& code) {
  if (code.empty()) return Str(RS::rskv_cli_cfg_none);
  const std::string name = LanguageName(code);
  // A code for which LanguageName gives nothing is shown alone, without empty brackets.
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
    // Builtin shares the return after the switch, which also covers a value outside the
    // enumerators. Without a default label, a compiler can warn about an enumerator added later.
    case LanguageSource::Builtin:
      break;
  }
  return Str(RS::rskv_cli_cfg_builtin);
}

// "en (Английский), ru (Русский)": the languages that can be chosen.
std::string LanguageList(const std::vector<std::string>& folders) {
  std::string list;
  for (const std::string& code : CatalogueLanguages(folders))
    list += (list.empty() ? "" : ", ") + LanguageText(code);
  return list;
}

std::string KeyText(const TLocaleOptions& locale) {
  std::string path = locale.Path();
  // Only this copy for messages gets backslashes. Nothing is inserted between the root name and
  // the path, so the separator there must come from one of them.
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::string(RootName(TRegistryRoot::CurrentUser)) + path;
}

}  // namespace

ConfigCommands AddConfigCommand(CLI::App& app, ConfigOptions& options) {
  ConfigCommands commands;
  commands.config = app.add_subcommand("config", Str(RS::rskv_cli_config));
  // Exactly one subcommand is required, so a bare "config" is refused while parsing.
  commands.config->require_subcommand(1, 1);
  commands.language = commands.config->add_subcommand("language", Str(RS::rskv_cli_cfg_language));
  // CLI11 keeps a reference to options.language and fills it during parsing, so `options` must
  // outlive the parse.
  commands.language->add_option("CODE", options.language, Str(RS::rskv_cli_cfg_code))
      ->required()
      ->type_name("CODE");
  commands.show = commands.config->add_subcommand("show", Str(RS::rskv_cli_cfg_show));
  return commands;
}

int RunConfigLanguage(const ConfigOptions& options, std::ostream& out, std::ostream& err) {
  const std::vector<std::string> folders = DefaultCatalogueFolders();
  // From here on the catalogue's code is used, not the text typed; an empty code means that no
  // catalogue matched.
  const std::string code = CatalogueLanguage(options.language, folders);
  if (code.empty()) {
    err << "korvel-cli: "
        << FormatRes(RS::rskv_cli_cfg_nolanguage, options.language, LanguageList(folders)) << '\n';
    return kExitUsage;
  }
  try {
    // Held in a named variable so that it lives to the end of the block; a temporary would be
    // destroyed before Options() is called.
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    TLocaleOptions& locale = Options()->UserOptions().LocaleOptions();
    TRegistry registry(TRegAccess::AllAccess);
    registry.SetRootKey(TRegistryRoot::CurrentUser);
    // A refused open comes back as false, so it is turned into an exception to reach the same
    // report as the other store errors.
    if (!locale.OpenOwnKey(registry, true))
      throw ERegistryError(
          FormatRes(
              RS::rsregkeyerror, KeyText(locale),
              FormatRes(RS::rsregnorights, TRegistry::StoreLocation(TRegistryRoot::CurrentUser))),
          KeyText(locale), {});
    registry.WriteString(TLocaleOptions::kLocaleValue, code);
    // Read back in the same transaction: a value the store did not take is not "stored".
    const std::string kept = registry.ReadString(TLocaleOptions::kLocaleValue);
    // If "en" was written and anything else comes back, this throws, and the message shows the
    // value read.
    if (kept != code)
      throw ERegistryError(FormatRes(RS::rsregvalueerror, TLocaleOptions::kLocaleValue,
                                     KeyText(locale), FormatRes(RS::rskv_cli_cfg_readback, kept)),
                           KeyText(locale), std::string(TLocaleOptions::kLocaleValue));
    registry.Close();
  } catch (const std::exception& e) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_cfg_notstored, e.what()) << '\n';
    return kExitUnreadable;
  }
  // The confirmation already in the language chosen.
  try {
    // The value is already stored here, so a failed switch changes only the wording of the
    // confirmation, not the exit status.
    SetLanguage(code, folders);
  } catch (const std::exception&) {
  }
  out << FormatRes(RS::rskv_cli_cfg_stored, LanguageText(code)) << '\n';
  return kExitOk;
}

int RunConfigShow(std::ostream& out, std::ostream& err) {
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    TLocaleOptions& locale = Options()->UserOptions().LocaleOptions();
    // What the store holds now, read here so that a store that cannot be read says so (the
    // options' own load passes over it quietly).
    TRegistry registry(TRegAccess::ReadOnly);
    registry.SetRootKey(TRegistryRoot::CurrentUser);
    std::string chosen, fallback;  // none when the store holds no language key
    // Unlike in config language, a false result is no error: both strings stay empty and print as
    // not set. The getters are called after ReadValues so that they show what was just read.
    if (locale.OpenOwnKey(registry, false)) {
      locale.ReadValues(registry);
      chosen = locale.LocaleStr();
      fallback = locale.FallbackStr();
    }
    const LanguageChoice& applied = AppliedLanguage();
    // The language in use can differ from the one stored, for example when a command line option
    // set it, so its source is printed beside it.
    out << FormatRes(RS::rskv_cli_cfg_chosen, LanguageText(chosen)) << '\n'
        << FormatRes(RS::rskv_cli_cfg_fallback, LanguageText(fallback)) << '\n'
        << FormatRes(
               RS::rskv_cli_cfg_inuse,
               LanguageText(applied.code.empty() ? std::string(kBuiltinLanguage) : applied.code),
               SourceText(applied.source))
        << '\n'
        << FormatRes(RS::rskv_cli_cfg_key, KeyText(locale)) << '\n';
  } catch (const std::exception& e) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_cfg_unreadable, e.what()) << '\n';
    return kExitUnreadable;
  }
  return kExitOk;
}

}  // namespace korvel::cli
