#include "CliLanguage.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <ostream>
#include <string_view>

#include "CliStatus.h"
#include "base/Errors.h"
#include "base/Resources.h"
#include "platform/Registry.h"
#include "points/KV_ClassFactory.h"
#include "settings/Translations.h"

namespace korvel::cli {

namespace {

constexpr std::string_view kOption = "--lang";

LanguageChoice& Applied() {
  static LanguageChoice choice;
  return choice;
}

// The language the tool's options hold; empty when none is stored or the store is out of
// reach. A store that another program holds is not waited for: the language is only the
// texts', and commands that do not need the store must not stall on it.
std::string StoredLanguage() {
  struct NoWait {
    std::chrono::milliseconds stated = TRegistry::BusyTimeout();
    NoWait() { TRegistry::SetBusyTimeout(std::chrono::milliseconds(0)); }
    ~NoWait() { TRegistry::SetBusyTimeout(stated); }
    NoWait(const NoWait&) = delete;
    NoWait& operator=(const NoWait&) = delete;
  } noWait;
  try {
    auto factory = TMClassFactory::Create<TKV_ClassFactory>();
    return Options()->UserOptions().LocaleOptions().ChosenLanguage();
  } catch (const std::exception&) {
    return {};
  }
}

// Switches to `code` when it has a catalogue (or is the built-in language); raises
// EFileError for a catalogue that cannot be read.
bool TrySetLanguage(const std::string& code) {
  return IsValidLanguageCode(code) &&
         SetLanguage(code, DefaultCatalogueFolders()) != TLanguageResult::NotFound;
}

}  // namespace

std::optional<std::string> FindLanguageArgument(int argc, const char* const* argv) {
  std::optional<std::string> found;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") break;  // operands only from here
    if (arg == kOption) {
      found = i + 1 < argc ? std::string(argv[++i]) : std::string();
    } else if (arg.starts_with(kOption) && arg.size() > kOption.size() &&
               arg[kOption.size()] == '=') {
      found = std::string(arg.substr(kOption.size() + 1));
    }
  }
  return found;  // the last one given, as the parser keeps it
}

std::string EnvironmentLanguage() {
  std::string value;
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* set = std::getenv(name);
    if (!set || !*set) continue;
    value = set;
    if (std::string_view(name) == "LANGUAGE") value = value.substr(0, value.find(':'));
    if (!value.empty()) break;
  }
  value = value.substr(0, value.find_first_of(".@"));
  if (value == "C" || value == "POSIX") return {};
  return value;
}

int ApplyLanguage(int argc, const char* const* argv, std::ostream& err) {
  Applied() = LanguageChoice{};
  const std::optional<std::string> given = FindLanguageArgument(argc, argv);
  if (given) {
    if (!IsValidLanguageCode(*given)) {
      err << "korvel-cli: " << FormatRes(RS::rskv_cli_badlang, *given) << '\n';
      return kExitUsage;
    }
    try {
      if (TrySetLanguage(*given))
        Applied() = {*given, LanguageSource::Option};
      else
        err << "korvel-cli: " << FormatRes(RS::rskv_cli_nocatalogue, *given) << '\n';
    } catch (const EFileError& e) {
      err << "korvel-cli: " << e.what() << '\n';
    }
    return kExitOk;
  }
  // A stored or environment language that cannot be used is passed over without a word.
  const std::pair<std::string, LanguageSource> candidates[] = {
      {StoredLanguage(), LanguageSource::Stored},
      {EnvironmentLanguage(), LanguageSource::Environment}};
  for (const auto& [code, source] : candidates) {
    try {
      if (!code.empty() && TrySetLanguage(code)) {
        Applied() = {code, source};
        return kExitOk;
      }
    } catch (const EFileError&) {
    }
  }
  return kExitOk;
}

const LanguageChoice& AppliedLanguage() { return Applied(); }

void AddLanguageOption(CLI::App& app) {
  // The value was taken by ApplyLanguage; the parser only has to accept it.
  static std::string parsed;
  app.add_option("--lang", parsed, Str(RS::rskv_cli_lang))->type_name("CODE");
}

}  // namespace korvel::cli
