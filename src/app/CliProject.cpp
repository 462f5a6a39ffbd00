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
#include "points/KV_Session.h"
#include "store/XmlFile.h"

namespace korvel::cli {
namespace {

// Why a point file could not be read: the message, and its kind for JSON.
struct Failure {
  std::string text;
  std::string kind;
};
// The failures by file.
using Failures = std::map<const TMObject*, Failure>;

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
  TKV_Session session(*project);
  try {
    session.Open(path, false);
  } catch (const std::exception& e) {
    err << "korvel-cli: " << ProjectFailure(path, e, true) << '\n';
    status = kExitProjectFailed;
    return nullptr;
  }
  if (reading)
    for (TKV_PointFile* file : session.PointFiles())
      ApplyReadingOptions(*file, *reading);
  // Every file read again (its recorded time is that of the last read, none after an open);
  // one that cannot be read is reported with its reason and stays as it was.
  TKV_NoProgress quiet;
  bool changed = false;
  session.Refresh(quiet, changed, [&failures](TKV_PointFile& file, const std::exception& e) {
    failures[&file] = {e.what(), FailureKind(e)};
  });
  bool lineErrors = false;
  // Layer by layer once every file is read: the names two files of a layer share are known.
  std::map<const TMObject*, std::string> reasons;
  for (const auto& [file, failure] : failures)
    reasons[file] = failure.text;
  for (std::int32_t l = 0; l < project->Count(); ++l) {
    const TKV_DxfLayer& layer = *project->Layer(l);
    if (reportFiles) {
      ReportLayer(layer, reasons, err, lineErrors);
      continue;
    }
    for (std::int32_t i = 0; i < layer.Count(); ++i) {
      if (auto failure = reasons.find(layer.PointFile(i)); failure != reasons.end())
        err << "korvel-cli: " << failure->second << '\n';
      else
        lineErrors = lineErrors || layer.PointFile(i)->ErrorCount() != 0;
    }
  }
  status = !failures.empty() ? kExitUnreadable : lineErrors ? kExitLineErrors : kExitOk;
  return project;
}

// The names two point files of a layer share, by layer.
using Duplicates = std::map<const TMObject*, TKV_LayerDuplicates>;

Duplicates DuplicatesOf(const TKV_Project& project) {
  Duplicates duplicates;
  for (std::int32_t l = 0; l < project.Count(); ++l)
    duplicates.emplace(project.Layer(l), FindLayerDuplicates(*project.Layer(l)));
  return duplicates;
}

// Those of the layer of `file`; none outside a layer.
const TKV_LayerDuplicates* DuplicatesFor(const TKV_PointFile& file, const Duplicates& all) {
  const auto found = all.find(file.Container());
  return found == all.end() ? nullptr : &found->second;
}

// ---- the tree as text
void WriteText(const TMObject& object, int level, const Duplicates& duplicates, std::ostream& out) {
  const std::string indent(static_cast<std::size_t>(level) * 2, ' ');
  out << indent << object.DisplayText(0) << '\n';
  if (auto* file = As<TKV_PointFile>(&object)) {
    for (const std::string& message : file->Messages())
      out << indent << "  " << message << '\n';
    WriteNoticesText(*file, indent + "  ", out, DuplicatesFor(*file, duplicates));
  }
  if (auto* list = As<TMObjectList>(&object)) {
    for (std::int32_t i = 0; i < list->Count(); ++i)
      WriteText(*list->Item(i), level + 1, duplicates, out);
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

void WriteJson(TMObject& object, const Failures& failures, const Duplicates& duplicates,
               std::ostream& out) {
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
      WriteJson(*list->Item(i), failures, duplicates, out);
    }
  }
  out << ']';
  if (auto* file = As<TKV_PointFile>(&object)) {
    out << ", ";
    WriteMessagesJson(*file, out, DuplicatesFor(*file, duplicates));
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

int RunProjectCreate(ProjectOptions& options, std::ostream& err) {
  LayerReading reading;
  reading.absolutePaths = true;
  // Nothing is read or written for a file given twice.
  if (const auto twice = FileGivenTwice(options, reading)) {
    err << "korvel-cli: " << *twice << '\n';
    return kExitUsage;
  }
  if (const int status = ResolveFormat(options.reading, err); status != kExitOk) return status;
  auto project = NewObject<TKV_Project>();
  ApplyLayerOptions(*project, options);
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
  const Duplicates duplicates = DuplicatesOf(*project);
  if (options.json) {
    WriteJson(*project, failures, duplicates, out);
    out << '\n';
  } else {
    WriteText(*project, 0, duplicates, out);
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
