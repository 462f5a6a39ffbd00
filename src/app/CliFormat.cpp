/*
 * Carries out the format commands, which save, list, show and delete named sets of reading
 * options, and provides the lookup by name. Access to the stored formats goes through WithFormats,
 * which sets up the class factory and passes the store to a callback. Listing and lookup share
 * ReadFormats, which turns exceptions into a message and an exit status; show and delete start
 * with FindFormat. The commands write to `out` only once their store work has succeeded.
 */
#include "CliFormat.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <ostream>

#include "CliJson.h"
#include "CliStatus.h"
#include "base/Errors.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "points/KV_ClassFactory.h"
#include "points/KV_Formats.h"

namespace korvel::cli {
namespace {

// Runs `work` on the formats of the tool's options.
template <class Work>
auto WithFormats(Work&& work) {
  // The named factory lives until `work` has returned. The plain auto return type passes results
  // back by value, so ListFormats hands out a list of its own.
  auto factory = TMClassFactory::Create<TKV_ClassFactory>();
  TKV_Formats* formats = KVFormats();
  // Throwing here lets the callers' catch blocks report an absent store in the same way as a
  // failing one.
  if (!formats) throw EMObject(Str(RS::rskv_cli_fmt_nostore));
  return work(*formats);
}

// Keeps the confirmation of format save from ending in a blank when the options have no text to
// show.
std::string OptionsOrDefaults(const TKV_ReadOptions& options) {
  const std::string text = ReadingOptionsText(options);
  return text.empty() ? Str(RS::rskv_cli_fmt_defaults) : text;
}

}  // namespace

namespace {

// The user's formats into `formats`: 0, or 3 with the reason on `err`.
int ReadFormats(std::vector<TKV_Format>& formats, std::ostream& err) {
  try {
    // `formats` is assigned only after the whole list has been read; on an exception it keeps its
    // former content.
    formats = ListFormats();
  } catch (const std::exception& e) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_fmt_unreadable, e.what()) << '\n';
    return kExitUnreadable;
  }
  return kExitOk;
}

}  // namespace

// Gives kExitOk with the first match in list order, kExitUnreadable when the formats cannot be
// read, or kExitUsage when no name matches. `found` is written only on success. The full list is
// read first so that the refusal can name the formats there are.
int FindFormat(const std::string& name, TKV_Format& found, std::ostream& err) {
  std::vector<TKV_Format> formats;
  if (const int status = ReadFormats(formats, err); status != kExitOk) return status;
  for (const TKV_Format& format : formats)
    if (SameFormatName(format.name, name)) {
      found = format;
      return kExitOk;
    }
  err << "korvel-cli: " << UnknownFormatText(name, formats) << '\n';
  return kExitUsage;
}

// Lets exceptions through to the caller; ReadFormats is the variant that reports them.
std::vector<TKV_Format> ListFormats() {
  return WithFormats([](TKV_Formats& formats) { return formats.List(); });
}

std::string UnknownFormatText(const std::string& name, const std::vector<TKV_Format>& formats) {
  // With nothing saved there are no names to offer, so this case has its own message.
  if (formats.empty()) return FormatRes(RS::rskv_cli_fmt_nonesaved, name);
  return FormatRes(RS::rskv_cli_fmt_unknown, name, FormatNames(formats));
}

// Strings go through JsonString, while skip_lines and count_line are written bare, as a number and
// a boolean. No newline is added, because the list puts commas between objects and show ends the
// line itself.
std::string FormatJson(const TKV_Format& format) {
  const TKV_ReadOptions& o = format.options;
  return "{\"name\": " + JsonString(format.name) +
         ", \"encoding\": " + JsonString(std::string(EncodingName(o.encoding))) +
         ", \"separator\": " + JsonString(std::string(SeparatorName(o.separator))) +
         ", \"columns\": " + JsonString(ColumnsName(o)) +
         ", \"skip_lines\": " + std::to_string(o.skipLines) +
         ", \"comment\": " + JsonString(o.commentPrefix) +
         ", \"count_line\": " + (o.countLine ? "true" : "false") + "}";
}

FormatCommands AddFormatCommand(CLI::App& app, FormatOptions& options) {
  FormatCommands commands;
  commands.format = app.add_subcommand("format", Str(RS::rskv_cli_formatcmd));
  // Since exactly one subcommand runs, several of them can share options.name and options.json
  // without overwriting each other.
  commands.format->require_subcommand(1, 1);
  commands.save = commands.format->add_subcommand("save", Str(RS::rskv_cli_fmt_save));
  commands.save->add_option("NAME", options.name, Str(RS::rskv_cli_fmt_name))->required();
  AddReadingOptions(*commands.save, options.reading);
  commands.list = commands.format->add_subcommand("list", Str(RS::rskv_cli_fmt_list));
  commands.list->add_flag("--json", options.json, Str(RS::rskv_cli_json));
  commands.show = commands.format->add_subcommand("show", Str(RS::rskv_cli_fmt_show));
  commands.show->add_option("NAME", options.name, Str(RS::rskv_cli_fmt_name))->required();
  commands.show->add_flag("--json", options.json, Str(RS::rskv_cli_json));
  commands.remove = commands.format->add_subcommand("delete", Str(RS::rskv_cli_fmt_delete));
  commands.remove->add_option("NAME", options.name, Str(RS::rskv_cli_fmt_name))->required();
  return commands;
}

int RunFormatSave(FormatOptions& options, std::ostream& out, std::ostream& err) {
  // The name is checked first, so a bad one is refused before any format is looked up or saved.
  if (const std::string problem = FormatNameProblem(options.name); !problem.empty()) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_fmt_badname, options.name, problem) << '\n';
    return kExitUsage;
  }
  // Must come before the options are applied below. Its status is returned unchanged, and nothing
  // is saved when the format asked for cannot be had.
  if (const int status = ResolveFormat(options.reading, err); status != kExitOk) return status;
  // The base is a default TKV_ReadOptions; options already stored under this name are not merged
  // in.
  TKV_Format format{options.name, ApplyReadingOptions(TKV_ReadOptions(), options.reading)};
  bool replaced = false;
  try {
    WithFormats([&](TKV_Formats& formats) {
      // Asked before Save, since afterwards the name would be found whether or not it is new.
      replaced = formats.Find(format.name).has_value();
      formats.Save(format);
    });
  } catch (const std::exception& e) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_fmt_notsaved, e.what()) << '\n';
    return kExitUnreadable;
  }
  // Trimming affects only this message; Save was given the name as typed.
  out << FormatRes(replaced ? RS::rskv_cli_fmt_replaced : RS::rskv_cli_fmt_saved,
                   std::string(Trim(format.name)), OptionsOrDefaults(format.options))
      << '\n';
  return kExitOk;
}

int RunFormatList(const FormatOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<TKV_Format> formats;
  if (const int status = ReadFormats(formats, err); status != kExitOk) return status;
  if (options.json) {
    out << '[';
    // No formats give "[]"; two give "[", the first object followed by a comma, the second, and
    // "]", each on its own line.
    for (std::size_t i = 0; i < formats.size(); ++i)
      out << (i ? ",\n" : "\n") << FormatJson(formats[i]);
    out << (formats.empty() ? "]\n" : "\n]\n");
  } else {
    // Name and options are separated by a tab. The options text is used as it is, so when it is
    // empty the line ends after the tab.
    for (const TKV_Format& format : formats)
      out << format.name << '\t' << ReadingOptionsText(format.options) << '\n';
  }
  out.flush();
  return kExitOk;
}

int RunFormatShow(const FormatOptions& options, std::ostream& out, std::ostream& err) {
  TKV_Format format;
  if (const int status = FindFormat(options.name, format, err); status != kExitOk) return status;
  if (options.json) {
    out << FormatJson(format) << '\n';
  } else {
    const TKV_ReadOptions& o = format.options;
    // The labels are literals equal to the JSON keys, not translated texts, so they are the same
    // in every language. Values are written without quotes or escaping.
    out << "name: " << format.name << '\n'
        << "encoding: " << EncodingName(o.encoding) << '\n'
        << "separator: " << SeparatorName(o.separator) << '\n'
        << "columns: " << ColumnsName(o) << '\n'
        << "skip_lines: " << o.skipLines << '\n'
        << "comment: " << o.commentPrefix << '\n'
        << "count_line: " << (o.countLine ? "true" : "false") << '\n';
  }
  out.flush();
  return kExitOk;
}

int RunFormatDelete(const FormatOptions& options, std::ostream& out, std::ostream& err) {
  TKV_Format format;
  if (const int status = FindFormat(options.name, format, err); status != kExitOk) return status;
  try {
    // Deletes by the name as stored, which FindFormat supplied, rather than by the text typed. The
    // store is opened a second time here, apart from the lookup.
    WithFormats([&](TKV_Formats& formats) { formats.Delete(format.name); });
  } catch (const std::exception& e) {
    err << "korvel-cli: " << FormatRes(RS::rskv_cli_fmt_notdeleted, e.what()) << '\n';
    return kExitUnreadable;
  }
  out << FormatRes(RS::rskv_cli_fmt_deleted, format.name) << '\n';
  return kExitOk;
}

}  // namespace korvel::cli
