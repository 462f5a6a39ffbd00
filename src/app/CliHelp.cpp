/*
 * Puts what CLI11 tells the user into the current language and handles arguments the parser would
 * misread. SetUpApplication gives the application its formatter and defaults while it has no
 * commands yet; FinishApplication later walks the complete command tree to adjust what inheritance
 * leaves out. SplitEmptyValues and UnknownCommand work on the raw arguments, the validators on
 * single values, and ParseErrorText turns the exception of a failed parse into a message. Help
 * texts are fetched during set-up, so the language has to be chosen before it.
 */
#include "CliHelp.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <regex>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "base/Resources.h"

#ifndef KORVEL_VERSION
// Stands in when the build defines no version, so that VersionText still compiles.
#define KORVEL_VERSION "0"
#endif

namespace korvel::cli {
namespace {

// The layout of CLI11 with our headings and markers.
class TranslatedFormatter : public CLI::Formatter {
 public:
  // The keys are CLI11's own English words, which its formatter looks up while printing; a key
  // spelled otherwise would leave the English word in the help.
  TranslatedFormatter() {
    label("Usage", Str(RS::rskv_cli_usage));
    label("OPTIONS", Str(RS::rskv_cli_optionsmark));
    label("SUBCOMMAND", Str(RS::rskv_cli_commandmark));
    label("SUBCOMMANDS", Str(RS::rskv_cli_commandmark));
    label("REQUIRED", Str(RS::rskv_cli_requiredmark));
    label("Positionals", Str(RS::rskv_cli_positionals));
    label("Needs", Str(RS::rskv_cli_needsmark));
    label("Excludes", Str(RS::rskv_cli_excludesmark));
    label("Env", Str(RS::rskv_cli_envmark));
  }
};

// "Dec 15 2026" (the compiler's __DATE__) as "2026-12-15".
std::string IsoDate(std::string_view date) {
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  if (date.size() != 11) return std::string(date);
  // Each name takes three letters, so "Dec" at offset 33 gives 33 / 3 + 1 = 12.
  const std::size_t month = kMonths.find(date.substr(0, 3)) / 3 + 1;
  std::string day(date.substr(4, 2));
  // __DATE__ pads a day below 10 with a space: " 5" becomes "05".
  if (day[0] == ' ') day[0] = '0';
  return std::string(date.substr(7, 4)) + (month < 10 ? "-0" : "-") + std::to_string(month) + "-" +
         day;
}

// CLI11 keeps option groups as subcommands without a name; the filter drops them, so only words a
// user can type are walked and listed.
std::vector<CLI::App*> Commands(CLI::App& app) {
  return app.get_subcommands([](CLI::App* sub) { return !sub->get_name().empty(); });
}

}  // namespace

void SetUpApplication(CLI::App& app) {
  app.formatter(std::make_shared<TranslatedFormatter>());
  // Set before the help and version flags, because an option takes its group from the defaults
  // when it is created.
  app.option_defaults()->group(Str(RS::rskv_cli_optionsgroup));
  app.set_help_flag("-h,--help", Str(RS::rskv_cli_help));
  app.set_version_flag("--version", VersionText(), Str(RS::rskv_cli_version));
  app.group(Str(RS::rskv_cli_commandsgroup));
  app.fallthrough();
  // Options are "-x" and "--name" on every system: a "/" starts a path ("/data/pts.txt" is
  // a file on the current drive on Windows), never an option as CLI11 makes it there.
  app.allow_windows_style_options(false);
}

std::string VersionText() {
  return FormatRes(RS::rskv_cli_versiontext, KORVEL_VERSION, IsoDate(__DATE__));
}

// The exception's class picks the patterns, and the names captured from CLI11's English wording go
// into the translated text. A wording that no pattern matches falls through to the general
// message, which carries CLI11's text as it is.
std::string ParseErrorText(const CLI::ParseError& error) {
  const std::string what = error.what();
  std::smatch m;
  // The null pointers passed in only carry the type to test for; they are not dereferenced.
  auto is = [&error](auto* type) {
    return dynamic_cast<std::remove_pointer_t<decltype(type)> const*>(&error) != nullptr;
  };
  if (is(static_cast<CLI::RequiredError*>(nullptr))) {
    // Compared first because the pattern below fits this text too and would report "A subcommand"
    // as the name of a missing option.
    if (what == "A subcommand is required") return Str(RS::rskv_cli_needcommand);
    if (std::regex_match(what, m, std::regex("(.*) is required")))
      return FormatRes(RS::rskv_cli_required, m.str(1));
  } else if (is(static_cast<CLI::RequiresError*>(nullptr))) {
    if (std::regex_match(what, m, std::regex("(.*) requires (.*)")))
      return FormatRes(RS::rskv_cli_requires, m.str(1), m.str(2));
  } else if (is(static_cast<CLI::ExcludesError*>(nullptr))) {
    if (std::regex_match(what, m, std::regex("(.*) excludes (.*)")))
      return FormatRes(RS::rskv_cli_excludes, m.str(1), m.str(2));
  } else if (is(static_cast<CLI::ExtrasError*>(nullptr))) {
    if (std::regex_match(what, m,
                         std::regex("The following arguments? (?:was|were) not expected: (.*)")))
      return FormatRes(RS::rskv_cli_extras, m.str(1));
  } else if (is(static_cast<CLI::ArgumentMismatch*>(nullptr))) {
    if (std::regex_match(what, m, std::regex("(.*): \\d+ required .* missing")) ||
        std::regex_match(what, m, std::regex("Expected .* arguments to (.*), got \\d+")) ||
        std::regex_match(what, m, std::regex("(.*): At (?:least|Most) \\d+ required .*")))
      return FormatRes(RS::rskv_cli_argcount, m.str(1));
  } else if (is(static_cast<CLI::ConversionError*>(nullptr))) {
    // The lazy first group ends at the first " = ", so "--x = a = b" yields "--x" and "a = b".
    if (std::regex_match(what, m, std::regex("Could not convert: (.*?) = (.*)")))
      return FormatRes(RS::rskv_cli_badoptvalue, m.str(1), m.str(2));
    // This wording has the value before the option, hence the swapped groups.
    if (std::regex_match(what, m, std::regex("The value (.*) is not an allowed value for (.*)")))
      return FormatRes(RS::rskv_cli_badoptvalue, m.str(2), m.str(1));
    if (std::regex_match(what, m, std::regex("(.*): (?:too many inputs for a flag|Should be .*)")))
      return FormatRes(RS::rskv_cli_flagvalue, m.str(1));
  } else if (is(static_cast<CLI::ValidationError*>(nullptr))) {
    return what;  // our validators word their messages themselves
  }
  return FormatRes(RS::rskv_cli_badcommandline, what);
}

// CLI11 takes an empty answer from a check as success and any other text as the error message. The
// values are joined once, as "a|b", for that message.
CLI::Validator OneOf(std::vector<std::string> values) {
  std::string list;
  for (const std::string& value : values)
    list += (list.empty() ? "" : "|") + value;
  return CLI::Validator(
      [values, list](std::string& value) {
        for (const std::string& allowed : values)
          if (value == allowed) return std::string();
        return FormatRes(RS::rskv_cli_oneof, value, list);
      },
      "");
}

CLI::Validator PositiveNumber() {
  return CLI::Validator(
      [](std::string& value) {
        double number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // The number must use up the whole text: "1.5m" stops at the "m" and is refused, as is one
        // out of a double's range.
        if (error != std::errc() || end != value.data() + value.size())
          return FormatRes(RS::rskv_cli_notnumber, value);
        return number > 0 ? std::string() : FormatRes(RS::rskv_cli_outofrange, value, "> 0");
      },
      "");
}

CLI::Validator IntegerIn(int min, int max) {
  return CLI::Validator(
      [min, max](std::string& value) {
        const std::string refused =
            FormatRes(RS::rskv_cli_notinteger, value, std::to_string(min), std::to_string(max));
        std::string_view digits(value);
        // Where min is 0 or more the "-" stays in digits, and the digit test below refuses it.
        const bool negative = min < 0 && digits.starts_with('-');
        if (negative) digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
          return refused;
        // At least one digit is kept: "007" becomes "7", and "000", where the search finds no
        // other digit, becomes "0".
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        long long number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Refuses digits beyond long long; a number that fits there but not in an int is caught by
        // the range test without wrapping.
        if (error != std::errc() || end != digits.data() + digits.size()) return refused;
        if (negative) number = -number;
        if (number < min || number > max) return refused;
        value = std::to_string(number);  // the parser would take "010" for an octal 8
        return std::string();
      },
      "");
}

void FinishApplication(CLI::App& app) {
  for (CLI::App* command : Commands(app)) {
    // A command's own help flag is made before it takes the application's option group.
    if (CLI::Option* help = command->get_help_ptr()) help->group(Str(RS::rskv_cli_optionsgroup));
    // Clears only the type name CLI11 gives strings by default; another one, such as "CODE", stays
    // in the help.
    for (CLI::Option* option : command->get_options())
      if (option->get_type_name() == "TEXT") option->type_name("");
    FinishApplication(*command);
  }
}

std::vector<std::string> SplitEmptyValues(int argc, const char* const* argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(argc));
  bool operands = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    operands = operands || (i > 0 && arg == "--");
    // The only "=" must be the last character, so "--x=a=" keeps its value "a="; the size test
    // leaves "--=" alone.
    if (i > 0 && !operands && arg.size() > 3 && arg.starts_with("--") && arg.ends_with('=') &&
        arg.find('=') == arg.size() - 1) {
      args.emplace_back(arg.substr(0, arg.size() - 1));
      args.emplace_back();
    } else {
      args.emplace_back(arg);
    }
  }
  return args;
}

// Descends one level per command word: in "project frobnicate" the first word makes project the
// current command, and the second is looked up among its subcommands.
std::optional<std::string> UnknownCommand(CLI::App& app, int argc, const char* const* argv) {
  CLI::App* current = &app;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") break;
    if (arg == "--lang") {  // its value is no command
      ++i;
      continue;
    }
    if (arg.starts_with("-")) continue;
    const std::vector<CLI::App*> commands = Commands(*current);
    if (commands.empty()) break;  // operands follow
    CLI::App* next = nullptr;
    std::string names;
    for (CLI::App* command : commands) {
      if (command->check_name(std::string(arg))) next = command;
      names += (names.empty() ? "" : ", ") + command->get_name();
    }
    if (!next) return FormatRes(RS::rskv_cli_unknowncommand, std::string(arg), names);
    current = next;
  }
  return std::nullopt;
}

}  // namespace korvel::cli
