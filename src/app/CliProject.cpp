#include "CliProject.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <exception>
#include <filesystem>
#include <map>
#include <ostream>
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
#include "model/ValueTypes.h"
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

// Why a point file could not be read: the message, and its kind for JSON.
struct Failure {
  std::string text;
  std::string kind;
};
// The failures by file.
using Failures = std::map<const TMObject*, Failure>;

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
    failures[&file] = {e.what(), FailureKind(e)};
  }
}

constexpr std::string_view kProjectMagic{"SO\x01\x00\x01\x00", 6};

// Whether the file is rather a point file than a project: no project's first bytes, and
// its text reads as points.
bool LooksLikePointFile(const std::string& path) {
  try {
    std::string bytes = ReadFileBytes(path);
    if (std::string_view(bytes).starts_with(kProjectMagic)) return false;
    auto file = NewObject<TKV_PointFile>();
    file->ReadText(std::move(bytes));
    return file->Points().Count() > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// The message of a project that could not be read or written: a file error names the file
// itself, other errors get the path in front; a point file given for a project says so.
std::string ProjectFailure(const std::string& path, const std::exception& error, bool reading) {
  if (dynamic_cast<const EFileError*>(&error)) return error.what();
  if (reading && LooksLikePointFile(path)) return FormatRes(RS::rskv_cli_pointfileasproject, path);
  return path + ": " + error.what();
}

std::unique_ptr<TKV_Project> Open(const std::string& path, bool reportFiles, std::ostream& err,
                                  int& status, Failures& failures,
                                  const ReadingOptions* reading = nullptr) {
  auto project = NewObject<TKV_Project>();
  try {
    project->OpenFile(path);
  } catch (const std::exception& e) {
    err << "korvel-cli: " << ProjectFailure(path, e, true) << '\n';
    status = kExitProjectFailed;
    return nullptr;
  }
  bool lineErrors = false;
  ForEachPointFile(*project, [&](TKV_PointFile& file) {
    if (reading) ApplyReadingOptions(file, *reading);
    Refresh(file, failures);
    auto failure = failures.find(&file);
    if (failure != failures.end()) {
      err << "korvel-cli: " << failure->second.text << '\n';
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
// A property's value as JSON: booleans and numbers as such, everything else as its text
// (which no language changes).
std::string JsonValue(const TPropertyItem& item) {
  switch (item.TypeCode) {
    case tcBoolean:
      return item.Get<bool>() ? "true" : "false";
    case tcByte:
    case tcInt8:
    case tcWord:
    case tcInt16:
    case tcLongWord:
    case tcInt32:
    case tcInt64:
      return item.ValueText();
    case tcSingle:
      return JsonNumber(item.Get<float>());
    case tcDouble:
      return JsonNumber(item.Get<double>());
    default:
      return JsonString(item.ValueText());
  }
}

void WriteJson(TMObject& object, const Failures& failures, std::ostream& out) {
  out << "{\"class\": " << JsonString(object.ClassName())
      << ", \"name\": " << JsonString(object.GetName())
      << ", \"display\": " << JsonString(object.DisplayText(0)) << ", \"properties\": [";
  TPropertyList properties;
  object.DefineProperties(7, 1, properties);  // as the property grid shows them
  for (std::size_t i = 0; i < properties.Count(); ++i) {
    const TPropertyItem& item = properties.Item(i);
    // A name that no language changes, unless the descriptor has one of its own.
    const std::string name =
        item.Name == PropertyName(item.Code) ? PropertyKey(item.Code) : item.Name;
    out << (i ? ", " : "") << "{\"code\": " << item.Code << ", \"name\": " << JsonString(name)
        << ", \"value\": " << JsonValue(item) << '}';
  }
  out << "], \"children\": [";
  if (auto* list = As<TMObjectList>(&object)) {
    for (std::int32_t i = 0; i < list->Count(); ++i) {
      if (i) out << ", ";
      WriteJson(*list->Item(i), failures, out);
    }
  }
  out << ']';
  if (auto* file = As<TKV_PointFile>(&object)) {
    out << ", ";
    WriteMessagesJson(*file, out);
  } else {
    out << ", \"messages\": []";
  }
  if (auto failure = failures.find(&object); failure != failures.end())
    out << ", \"error\": {\"kind\": " << JsonString(failure->second.kind) << '}';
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
    // A document of another kind would give an empty project.
    const std::string code = std::to_string(project.ClassType()->ClassCode());
    if (document.document_element().attribute("ClassCode").value() != code)
      throw EMObject(Str(RS::rskv_cli_notproject));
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
    failure = ProjectFailure(options.convertIn, e, in == ProjectForm::Binary);
  }
  if (failure.empty()) {
    try {
      WriteProject(*project, options.convertOut, out);
    } catch (const std::exception& e) {
      failure = ProjectFailure(options.convertOut, e, false);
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
