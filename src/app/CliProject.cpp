#include "CliProject.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <map>
#include <ostream>
#include <system_error>

#include <cctype>
#include <pugixml.hpp>
#include <string_view>
#include <utility>

#include "CliCheck.h"
#include "CliJson.h"
#include "base/Errors.h"
#include "base/FileRead.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "model/Properties.h"
#include "platform/Registry.h"
#include "points/KV_Data.h"
#include "store/XmlFile.h"

namespace korvel::cli {
namespace {

// The point files of the project, layer by layer.
template <class F>
void ForEachPointFile(TKV_Project& project, F&& f) {
  for (std::int32_t l = 0; l < project.Count(); ++l) {
    TKV_DxfLayer* layer = project.Layer(l);
    for (std::int32_t i = 0; i < layer->Count(); ++i)
      f(*layer->PointFile(i));
  }
}

// Why each point file could not be read, by file.
using Failures = std::map<const TMObject*, std::string>;

// Reads the point file again (its recorded time is that of the last read, none after an
// open). A file that cannot be read becomes a failure.
void Refresh(TKV_PointFile& file, Failures& failures) {
  const std::string path = file.FileName();
  try {
    // Reading raises why a path that is no regular file cannot be read (missing, a folder,
    // a FIFO or a device); a refresh passes such a file over.
    if (!FileExists(path)) ReadFileBytes(path);
    file.ReloadIfChanged();
  } catch (const std::exception& e) {
    failures[&file] = e.what();
  }
}

std::unique_ptr<TKV_Project> Open(const std::string& path, bool reportFiles, std::ostream& err,
                                  int& status, Failures& failures,
                                  const ReadingOptions* reading = nullptr) {
  auto project = NewObject<TKV_Project>();
  try {
    project->OpenFile(path);
  } catch (const EFileError& e) {  // names the file itself
    err << "korvel-cli: " << e.what() << '\n';
    status = kExitProjectFailed;
    return nullptr;
  } catch (const std::exception& e) {
    err << "korvel-cli: " << path << ": " << e.what() << '\n';
    status = kExitProjectFailed;
    return nullptr;
  }
  bool lineErrors = false;
  ForEachPointFile(*project, [&](TKV_PointFile& file) {
    if (reading) ApplyReadingOptions(file, *reading);
    Refresh(file, failures);
    auto failure = failures.find(&file);
    if (failure != failures.end()) {
      err << "korvel-cli: " << failure->second << '\n';
    } else {
      lineErrors = lineErrors || file.ErrorCount() != 0;
      if (reportFiles) WritePointFileText(file, err);
    }
  });
  status = !failures.empty() ? kExitUnreadable : lineErrors ? kExitLineErrors : kExitOk;
  return project;
}

// ---- the tree as text
void WriteText(const TMObject& object, int level, std::ostream& out) {
  const std::string indent(static_cast<std::size_t>(level) * 2, ' ');
  out << indent << object.DisplayText(0) << '\n';
  if (auto* file = As<TKV_PointFile>(&object)) {
    for (const std::string& message : file->Messages())
      out << indent << "  " << message << '\n';
    WriteNoticesText(*file, indent + "  ", out);
  }
  if (auto* list = As<TMObjectList>(&object)) {
    for (std::int32_t i = 0; i < list->Count(); ++i)
      WriteText(*list->Item(i), level + 1, out);
  }
}

// ---- the tree as JSON
void WriteJson(TMObject& object, const Failures& failures, std::ostream& out) {
  out << "{\"class\": " << JsonString(object.ClassName())
      << ", \"name\": " << JsonString(object.GetName())
      << ", \"display\": " << JsonString(object.DisplayText(0)) << ", \"properties\": {";
  TPropertyList properties;
  object.DefineProperties(7, 1, properties);  // as the property grid shows them
  for (std::size_t i = 0; i < properties.Count(); ++i) {
    const TPropertyItem& item = properties.Item(i);
    out << (i ? ", " : "") << JsonString(std::to_string(item.Code)) << ": "
        << JsonString(item.ValueText());
  }
  out << "}, \"children\": [";
  if (auto* list = As<TMObjectList>(&object)) {
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      if (i) out << ", ";
      WriteJson(*list->Item(i), failures, out);
    }
  }
  out << "], \"messages\": [";
  if (auto* file = As<TKV_PointFile>(&object)) {
    const auto& messages = file->Messages();
    for (std::size_t i = 0; i < messages.size(); ++i)
      out << (i ? ", " : "") << JsonString(messages[i]);
  }
  out << ']';
  if (auto* file = As<TKV_PointFile>(&object)) {
    out << ", \"notices\": ";
    WriteNoticesJson(*file, out);
  }
  if (auto failure = failures.find(&object); failure != failures.end())
    out << ", \"error\": " << JsonString(failure->second);
  out << '}';
}

}  // namespace

ProjectCommands AddProjectCommand(CLI::App& app, ProjectOptions& options) {
  ProjectCommands commands;
  commands.project = app.add_subcommand("project", Str(RS::rskv_cli_project));
  commands.project->require_subcommand(1, 1);

  CLI::App* create = commands.project->add_subcommand("create", Str(RS::rskv_cli_projectcreate));
  create->add_option("OUT", options.output, Str(RS::rskv_cli_projectout))
      ->required()
      ->type_name("OUT.krv");
  AddLayerOptions(*create, options, "NAME FILE...");
  commands.create = create;

  CLI::App* show = commands.project->add_subcommand("show", Str(RS::rskv_cli_projectshow));
  show->add_option("FILE", options.file, Str(RS::rskv_cli_projectfile))
      ->required()
      ->type_name("FILE.krv");
  show->add_flag("--json", options.json, Str(RS::rskv_cli_projectjson));
  commands.show = show;

  CLI::App* convert = commands.project->add_subcommand("convert", Str(RS::rskv_cli_projectconvert));
  convert->add_option("IN", options.convertIn, Str(RS::rskv_cli_convertin))->required();
  convert->add_option("OUT", options.convertOut, Str(RS::rskv_cli_convertout))->required();
  commands.convert = convert;
  return commands;
}

namespace {

// The forms a project can be kept in.
enum class ProjectForm { Unknown, Binary, Xml, Registry };

constexpr std::string_view kRegistryPrefix = "registry:";

ProjectForm FormOf(const std::string& where) {
  if (where.starts_with(kRegistryPrefix))
    return where.size() > kRegistryPrefix.size() ? ProjectForm::Registry : ProjectForm::Unknown;
  std::string ext = FromPath(ToPath(where).extension());
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".krv") return ProjectForm::Binary;
  if (ext == ".xml") return ProjectForm::Xml;
  return ProjectForm::Unknown;
}

std::string RegistryKey(const std::string& where) { return where.substr(kRegistryPrefix.size()); }

void ReadProject(TKV_Project& project, const std::string& from, ProjectForm form) {
  if (form == ProjectForm::Binary) {
    project.OpenFile(from);
  } else if (form == ProjectForm::Xml) {
    pugi::xml_document document;
    LoadXMLFile(document, from);
    project.OpenXML(document);
  } else {
    project.OpenRegistry(RegistryKey(from), TRegistryRoot::CurrentUser);
  }
}

void WriteProject(TKV_Project& project, const std::string& to, ProjectForm form) {
  if (form == ProjectForm::Binary) {
    project.SaveFile(to);
  } else if (form == ProjectForm::Xml) {
    pugi::xml_document document;
    project.SaveXML(document);
    SaveXMLFile(document, to);
  } else {
    project.SaveRegistry(RegistryKey(to), TRegistryRoot::CurrentUser);
  }
}

}  // namespace

int RunProjectConvert(const ProjectOptions& options, std::ostream& err) {
  const ProjectForm in = FormOf(options.convertIn);
  const ProjectForm out = FormOf(options.convertOut);
  for (const auto& [form, where] : {std::pair{in, options.convertIn}, {out, options.convertOut}}) {
    if (form == ProjectForm::Unknown) {
      err << "korvel-cli: " << FormatRes(RS::rskv_cli_convertform, where) << '\n';
      return kExitUsage;
    }
  }
  auto project = NewObject<TKV_Project>();
  std::string failure;
  try {
    ReadProject(*project, options.convertIn, in);
  } catch (const std::exception& e) {
    failure = options.convertIn + ": " + e.what();
  }
  if (failure.empty()) {
    try {
      WriteProject(*project, options.convertOut, out);
    } catch (const std::exception& e) {
      failure = options.convertOut + ": " + e.what();
    }
  }
  if (failure.empty()) return kExitOk;
  err << "korvel-cli: " << failure << '\n';
  err.flush();
  return kExitProjectFailed;
}

int RunProjectCreate(const ProjectOptions& options, std::ostream& err) {
  auto project = NewObject<TKV_Project>();
  ApplyLayerOptions(*project, options);
  LayerReading reading;
  reading.absolutePaths = true;
  const int status = AddLayers(*project, options, err, reading);
  try {
    project->SaveFile(options.output);
  } catch (const ETargetIsInput& e) {  // nothing was written
    err << "korvel-cli: " << e.what() << '\n';
    return kExitUsage;
  } catch (const std::exception& e) {
    err << "korvel-cli: " << e.what() << '\n';
    return kExitProjectFailed;
  }
  return status;
}

int RunProjectShow(const ProjectOptions& options, std::ostream& out, std::ostream& err) {
  int status = kExitOk;
  Failures failures;
  auto project = Open(options.file, false, err, status, failures);
  if (!project) return status;
  if (options.json) {
    WriteJson(*project, failures, out);
    out << '\n';
  } else {
    WriteText(*project, 0, out);
  }
  out.flush();
  return status;
}

std::unique_ptr<TKV_Project> OpenProjectFile(const std::string& path, bool reportFiles,
                                             std::ostream& err, int& status,
                                             const ReadingOptions* reading) {
  Failures failures;
  return Open(path, reportFiles, err, status, failures, reading);
}

}  // namespace korvel::cli
