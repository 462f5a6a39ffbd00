// korvel-cli: the headless tool, for scripts, batch jobs and tests.
//
//   korvel-cli check [--json [--points]] [READING] FILE...   (FILE "-": the standard input)
//   korvel-cli export [PROJECT.krv] -o OUT.dxf [--layer NAME FILE...]...
//                     [--swap-xy | --no-swap-xy] [--3d | --no-3d] [drawing options] [READING]
//                     [--allow-empty]                      (-o -: the standard output)
//   korvel-cli project create OUT.krv [--layer NAME FILE...]... [--swap-xy | --no-swap-xy]
//                     [--3d | --no-3d] [drawing options] [READING]
//
//   korvel-cli project show FILE.krv [--json]
//   korvel-cli project convert IN OUT     (.krv, .xml or registry:KEY)
//   korvel-cli registry dump [--root user|machine] [KEY]
//   korvel-cli config language CODE | config show
//   korvel-cli format save NAME [READING] | format list [--json] | format show NAME [--json]
//                     | format delete NAME
//   korvel-cli --version | --help
//
//   drawing options: --text-height H, --decimals N, --no-empty-height, --point-nodes,
//                    --3d-markers, --layer-colours, --extents, --code-layers, --code-label
//                    (see CliDrawing.h)
//   READING: how point files are read (given options override those stored in a project,
//   and those of the --format named):
//     [--format NAME] [--encoding auto|utf-8|cp1251|utf-16]
//     [--separator space|whitespace|tab|comma|semicolon|auto]
//     [--columns FIELD,...] (name, x, y, h, code, skip in any order) [--code-column]
//     [--skip-lines N] [--comment TEXT] [--no-count-line]
//
//   --lang CODE, anywhere: messages in another language (else the stored one, else the
//   locale environment's, else Russian)
//
// Exit status: 0 all good, 1 some line had errors, 2 usage error, 3 some file unreadable,
// 4 the DXF file could not be written, 5 a project file could not be read or written.
#include <unistd.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// CommandLineToArgvW
#include <shellapi.h>
// _setmode
#include <fcntl.h>
#include <io.h>
#endif

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "CliCheck.h"
#include "CliConfig.h"
#include "CliExport.h"
#include "CliFormat.h"
#include "CliHelp.h"
#include "CliLanguage.h"
#include "CliLayers.h"
#include "CliProject.h"
#include "CliRegistry.h"
#include "base/FileTime.h"
#include "base/Resources.h"

#ifdef _WIN32
// The arguments as UTF-8: Windows hands main() the ANSI code page's version, in which
// Cyrillic file names outside that code page are lost.
static std::vector<std::string> WideArguments() {
  std::vector<std::string> args;
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i)
      args.push_back(korvel::FromPath(std::filesystem::path(wide[i])));
    ::LocalFree(wide);
  }
  return args;
}
#endif

int main(int rawArgc, char** rawArgv) {
  using namespace korvel;
  using namespace korvel::cli;
#ifdef _WIN32
  std::vector<std::string> utf8Args = WideArguments();
  std::vector<char*> utf8Argv;
  for (std::string& arg : utf8Args)
    utf8Argv.push_back(arg.data());
  utf8Argv.push_back(nullptr);
  if (!utf8Args.empty()) {
    rawArgc = static_cast<int>(utf8Args.size());
    rawArgv = utf8Argv.data();
  }
  // The standard streams carry the same bytes as on Linux: in text mode the C run-time would
  // turn every LF of a drawing written to "-o -" into CR LF (its CR LF into CR CR LF), and a
  // point file read from "-" would lose its CRs and end at the first Ctrl+Z.
  for (FILE* stream : {stdin, stdout, stderr})
    _setmode(_fileno(stream), _O_BINARY);
  // Those bytes are UTF-8: a console shows them so only in its UTF-8 code page (its own
  // comes back at the end; without a console there is nothing to set).
  static const struct ConsoleCodePage {
    UINT old = GetConsoleOutputCP();
    ConsoleCodePage() {
      if (old != 0) SetConsoleOutputCP(CP_UTF8);
    }
    ~ConsoleCodePage() {
      if (old != 0) SetConsoleOutputCP(old);
    }
  } console;
#endif

  const std::vector<std::string> args = SplitEmptyValues(rawArgc, rawArgv);
  std::vector<const char*> pointers;
  for (const std::string& arg : args)
    pointers.push_back(arg.c_str());
  const int argc = static_cast<int>(pointers.size());
  const char* const* argv = pointers.data();

  // The language first, so that every text below comes out in it.
  if (const int status = ApplyLanguage(argc, argv, std::cerr); status != kExitOk) return status;
  CLI::App app(Str(RS::rskv_cli_description), "korvel-cli");
  SetUpApplication(app);
  AddLanguageOption(app);
  app.require_subcommand(1, 1);
  CheckOptions checkOptions;
  CLI::App* check = AddCheckCommand(app, checkOptions);
  ExportOptions exportOptions;
  CLI::App* exportCmd = AddExportCommand(app, exportOptions);
  ProjectOptions projectOptions;
  const ProjectCommands project = AddProjectCommand(app, projectOptions);
  RegistryOptions registryOptions;
  CLI::App* registry = AddRegistryCommand(app, registryOptions);
  ConfigOptions configOptions;
  const ConfigCommands config = AddConfigCommand(app, configOptions);
  FormatOptions formatOptions;
  const FormatCommands format = AddFormatCommand(app, formatOptions);
  FinishApplication(app);

  try {
    if (const auto unknown = UnknownCommand(app, argc, argv)) {
      std::cerr << "korvel-cli: " << *unknown << '\n';
      return kExitUsage;
    }
    if (const auto empty = EmptyLayerName(argc, argv)) {
      std::cerr << "korvel-cli: " << *empty << '\n';
      return kExitUsage;
    }
    app.parse(argc, argv);
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << '\n';
    return kExitOk;
  } catch (const CLI::Success& e) {  // --help
    app.exit(e);
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    std::cerr << "korvel-cli: " << ParseErrorText(e) << '\n'
              << FormatRes(RS::rskv_cli_seehelp, "korvel-cli") << '\n';
    return kExitUsage;
  }
  if (check->parsed()) return RunCheck(checkOptions, std::cin, std::cout, std::cerr);
  if (exportCmd->parsed())
    return RunExport(exportOptions, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  if (project.create->parsed()) return RunProjectCreate(projectOptions, std::cerr);
  if (project.show->parsed()) return RunProjectShow(projectOptions, std::cout, std::cerr);
  if (project.convert->parsed()) return RunProjectConvert(projectOptions, std::cerr);
  if (registry->parsed()) return RunRegistryDump(registryOptions, std::cout, std::cerr);
  if (config.language->parsed()) return RunConfigLanguage(configOptions, std::cout, std::cerr);
  if (config.show->parsed()) return RunConfigShow(std::cout, std::cerr);
  if (format.save->parsed()) return RunFormatSave(formatOptions, std::cout, std::cerr);
  if (format.list->parsed()) return RunFormatList(formatOptions, std::cout, std::cerr);
  if (format.show->parsed()) return RunFormatShow(formatOptions, std::cout, std::cerr);
  if (format.remove->parsed()) return RunFormatDelete(formatOptions, std::cout, std::cerr);
  return kExitUsage;
}
