/*
 * Reads translation catalogues and switches the program's language. Entries come from MO files
 * through their own reader, or from PO files through libgettextpo outside Windows, and both end up
 * as the same TCatalogueEntry list. ReadCatalogue and ReadCataloguePlurals match those entries to
 * resource strings, and SetLanguage installs the two results together. The PO error report and the
 * current language code are process-wide statics without a lock.
 */
#include "settings/Translations.h"

#ifndef _WIN32
#include <gettext-po.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "base/Errors.h"
#include "base/FileTime.h"
#include "base/Resources.h"
#include "platform/CaseFold.h"
#include "platform/ProgramFile.h"
#include "settings/LanguageCodes.h"
#include "settings/MoCatalogue.h"
#include "settings/PluralRule.h"

namespace korvel {

namespace {

#ifndef _WIN32
// The first problem libgettextpo reported while reading a file. Its reader calls back
// through plain function pointers, so the report is kept here for the one read running.
struct ReadProblem {
  bool failed = false;
  std::size_t line = 0;
  std::string text;
};

ReadProblem& CurrentProblem() {
  static ReadProblem problem;
  return problem;
}

void Note(int severity, std::size_t line, const char* text) {
  ReadProblem& problem = CurrentProblem();
  // Warnings are ignored, and only the first error is kept, because later ones are often just its
  // consequences.
  if (severity < PO_SEVERITY_ERROR || problem.failed) return;
  problem.failed = true;
  // The library passes (size_t)-1 when it knows no line; 0 stands for that here.
  problem.line = line == static_cast<std::size_t>(-1) ? 0 : line;
  problem.text = text ? text : "";
  while (!problem.text.empty() && problem.text.back() == '\n')
    problem.text.pop_back();
}

// libgettextpo asks a fatal-error handler not to return; its reader in fact finishes the
// file and answers it when the handler returns, and we then throw the whole result away.
void XError(int severity, po_message_t, const char*, std::size_t line, std::size_t, int,
            const char* text) {
  Note(severity, line, text);
}

// Called for a problem described by two messages; only the first is kept.
void XError2(int severity, po_message_t, const char*, std::size_t line, std::size_t, int,
             const char* text, po_message_t, const char*, std::size_t, std::size_t, int,
             const char*) {
  Note(severity, line, text);
}

struct PoFileDeleter {
  void operator()(struct po_file* file) const { po_file_free(file); }
};
struct PoIteratorDeleter {
  void operator()(struct po_message_iterator* iterator) const {
    po_message_iterator_free(iterator);
  }
};

[[noreturn]] void FailRead(const std::string& path, const std::string& reason) {
  throw EFileError(path, reason);
}

// The charset the header declares, empty when none.
std::string DeclaredCharset(po_file_t file, const char* domain) {
  const char* header = po_file_domain_header(file, domain);
  if (!header) return {};
  // po_header_field returns a malloc'ed copy, which the caller has to free.
  std::unique_ptr<char, decltype(&std::free)> contentType(po_header_field(header, "Content-Type"),
                                                          &std::free);
  if (!contentType) return {};
  const std::string_view value(contentType.get());
  const std::size_t at = value.find("charset=");
  if (at == std::string_view::npos) return {};
  // 8 is the length of "charset=". From "text/plain; charset=UTF-8" this leaves "UTF-8", and the
  // next line cuts off any parameter that follows.
  std::string_view charset = value.substr(at + 8);
  charset = charset.substr(0, charset.find_first_of("; \t"));
  return std::string(charset);
}

// ASCII passes because every ASCII text is also valid UTF-8.
bool IsUtf8Charset(const std::string& charset) {
  const std::string folded = FoldCase(charset);
  // "CHARSET" is the placeholder of a fresh template: nothing declared.
  return folded.empty() || folded == "utf-8" || folded == "utf8" || folded == "charset" ||
         folded == "ascii" || folded == "us-ascii";
}
#endif

// The resource string an entry names by its context or, without one, by a reference.
std::optional<RS> NamedResource(const TCatalogueEntry& entry) {
  // A context decides alone: when it names no known resource, the references are not tried.
  if (!entry.Context.empty()) return FindResIdent(entry.Context);
  for (const std::string& reference : entry.References) {
    const std::size_t dot = reference.rfind('.');
    if (dot == std::string::npos) continue;
    // Only the part after the last dot is looked up, so "unit.rscatalogueerror" is tried as
    // "rscatalogueerror". The first reference that names a resource wins.
    if (auto id = FindResIdent(std::string_view(reference).substr(dot + 1))) return id;
  }
  return std::nullopt;
}

// Starts as the built-in language, so CurrentLanguage has an answer before any SetLanguage.
std::string& CurrentLanguageCode() {
  static std::string code(kBuiltinLanguage);
  return code;
}

bool IsFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

#ifndef _WIN32
bool IsMoFile(const std::string& path) { return path.ends_with(".mo"); }

// The PO file read with libgettextpo; raises as ReadCatalogueEntries.
std::unique_ptr<struct po_file, PoFileDeleter> ReadPoFile(const std::string& path) {
  // Checked ahead of the library so that a missing file is reported with the system's own reason.
  if (!IsFile(ToPath(path))) FailRead(path, ErrnoReason(ENOENT));
  // Clears the report of an earlier read, which would otherwise make this one fail.
  CurrentProblem() = ReadProblem{};
  static const po_xerror_handler handler{&XError, &XError2};
  std::unique_ptr<struct po_file, PoFileDeleter> file(po_file_read(path.c_str(), &handler));
  const ReadProblem problem = CurrentProblem();
  if (!file) FailRead(path, problem.failed ? problem.text : std::string("?"));
  // The library may hand back a file even after an error; such a partial result is dropped, never
  // returned.
  if (problem.failed) FailRead(path, FormatRes(RS::rscatalogueerror, problem.line, problem.text));
  const char* const* domains = po_file_domains(file.get());
  for (std::size_t d = 0; domains && domains[d]; ++d) {
    const std::string charset = DeclaredCharset(file.get(), domains[d]);
    // Strings are taken over byte for byte without conversion, so any other charset has to be
    // refused.
    if (!IsUtf8Charset(charset)) FailRead(path, FormatRes(RS::rscataloguecharset, charset));
  }
  return file;
}
#endif

}  // namespace

std::vector<TCatalogueEntry> ReadCatalogueEntries(const std::string& path) {
#ifdef _WIN32
  return ReadMoCatalogueEntries(path);
#else
  if (IsMoFile(path)) return ReadMoCatalogueEntries(path);
  // The file owns the strings the library calls below return, so it has to outlive the loops;
  // entries keep copies.
  const auto file = ReadPoFile(path);
  std::vector<TCatalogueEntry> entries;
  const char* const* domains = po_file_domains(file.get());
  for (std::size_t d = 0; domains && domains[d]; ++d) {
    std::unique_ptr<struct po_message_iterator, PoIteratorDeleter> it(
        po_message_iterator(file.get(), domains[d]));
    while (po_message_t message = po_next_message(it.get())) {
      const char* msgid = po_message_msgid(message);
      const char* context = po_message_msgctxt(message);
      // An empty msgid without a context is the header, not a text. With a context it is an
      // ordinary entry and stays.
      if (po_message_is_obsolete(message) || (msgid[0] == '\0' && !context)) continue;
      TCatalogueEntry entry;
      entry.Context = context ? context : "";
      entry.MsgId = msgid;
      if (po_message_msgid_plural(message)) {
        for (int i = 0; const char* form = po_message_msgstr_plural(message, i); ++i)
          entry.PluralStrs.emplace_back(form);
        // The last form also serves as the plain text: of two forms, "file" and "files", MsgStr
        // becomes "files".
        if (!entry.PluralStrs.empty()) entry.MsgStr = entry.PluralStrs.back();
      } else {
        entry.MsgStr = po_message_msgstr(message);
      }
      entry.Fuzzy = po_message_is_fuzzy(message) != 0;
      for (int i = 0; po_filepos_t position = po_message_filepos(message, i); ++i)
        entry.References.emplace_back(po_filepos_file(position));
      entries.push_back(std::move(entry));
    }
  }
  return entries;
#endif
}

// The first domain whose header has the field decides. An empty answer makes ParsePluralForms
// return no rule.
std::string ReadPluralFormsField(const std::string& path) {
#ifdef _WIN32
  return ReadMoPluralFormsField(path);
#else
  if (IsMoFile(path)) return ReadMoPluralFormsField(path);
  const auto file = ReadPoFile(path);
  const char* const* domains = po_file_domains(file.get());
  for (std::size_t d = 0; domains && domains[d]; ++d) {
    const char* header = po_file_domain_header(file.get(), domains[d]);
    if (!header) continue;
    std::unique_ptr<char, decltype(&std::free)> field(po_header_field(header, "Plural-Forms"),
                                                      &std::free);
    if (field) return field.get();
  }
  return {};
#endif
}

TPluralTranslations ReadCataloguePlurals(const std::string& path) {
  TPluralTranslations plurals;
  plurals.Rule = ParsePluralForms(ReadPluralFormsField(path));
  // Without a rule no form could be chosen, so the entries are not even read.
  if (!plurals.Rule) return {};
  for (const TCatalogueEntry& entry : ReadCatalogueEntries(path)) {
    if (entry.Fuzzy || entry.PluralStrs.empty()) continue;
    const std::optional<RS> id = NamedResource(entry);
    // Forms are kept only for resources declared as plural; other entries with plural forms are
    // left to ReadCatalogue.
    if (id && IsPluralRes(*id)) plurals.ByIdent[std::string(ResIdent(*id))] = entry.PluralStrs;
  }
  return plurals;
}

// Works in two passes: entries that name a resource are stored under its identifier, the others
// under their msgid. The second pass gives each resource still without a text the translation of
// its built-in text, so a named entry always beats a match by text, and resources sharing a
// built-in text share the translation.
std::unordered_map<std::string, std::string> ReadCatalogue(const std::string& path) {
  std::unordered_map<std::string, std::string> byIdent;
  std::unordered_map<std::string, std::string> byMsgId;
  for (const TCatalogueEntry& entry : ReadCatalogueEntries(path)) {
    // Fuzzy entries are unconfirmed guesses and empty ones untranslated; leaving them out lets
    // those resources fall through to the match by text.
    if (entry.Fuzzy || entry.MsgStr.empty()) continue;
    if (auto id = NamedResource(entry))
      byIdent[std::string(ResIdent(*id))] = entry.MsgStr;
    else
      byMsgId.emplace(entry.MsgId, entry.MsgStr);
  }
  for (RS id : AllResourceStrings()) {
    const std::string ident(ResIdent(id));
    if (byIdent.contains(ident)) continue;
    auto it = byMsgId.find(std::string(BuiltinStr(id)));
    if (it != byMsgId.end()) byIdent.emplace(ident, it->second);
  }
  return byIdent;
}

std::vector<std::string> DefaultCatalogueFolders() {
  const std::string program = ProgramFolder();
  if (program.empty()) return {};
  const std::filesystem::path base = ToPath(program);
  // The order is the search order of FindCatalogue. For a program in /opt/app/bin the second
  // folder lies below /opt/app/share, the ".." being resolved by text alone.
  return {FromPath(base / Str(RS::rspodirectory)),
          FromPath((base / ".." / "share" / kCatalogueName / "locale").lexically_normal())};
}

// Accepts 1 to 32 ASCII letters, digits, "_" and "-", such as "pt_BR". Dots and separators are
// refused, so an accepted code cannot lead into another folder when it becomes part of a file
// name.
bool IsValidLanguageCode(std::string_view code) {
  if (code.empty() || code.size() > 32) return false;
  for (char c : code) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string FindCatalogue(std::string_view code, const std::vector<std::string>& folders) {
  const std::vector<std::string> codes = CatalogueCodes(code);
  // Folders form the outer loop: a later candidate code in the first folder beats the first
  // candidate in the second.
  for (const std::string& folder : folders) {
    for (const std::string& candidate : codes) {
      const std::filesystem::path path =
          ToPath(folder) /
          ToPath(std::string(kCatalogueName) + "." + candidate + std::string(kCatalogueExtension));
      if (IsFile(path)) return FromPath(path);
    }
  }
  return {};
}

TLanguageResult SetLanguage(std::string_view code, const std::vector<std::string>& folders) {
  const std::string path = FindCatalogue(code, folders);
  if (path.empty()) {
    const std::vector<std::string> codes = CatalogueCodes(code);
    // Having no catalogue is fine only when the candidates end in the built-in language, whose
    // texts are in the program. Otherwise the language in use stays untouched.
    if (codes.empty() || codes.back() != kBuiltinLanguage) return TLanguageResult::NotFound;
    // Empty tables drop the previous language's translations.
    SetTranslations({});
    SetPluralTranslations({});
    CurrentLanguageCode() = std::string(code);
    return TLanguageResult::Builtin;
  }
  // Both reads come before the first change, so a catalogue that raises leaves the previous
  // language fully in place.
  auto texts = ReadCatalogue(path);
  auto plurals = ReadCataloguePlurals(path);
  SetTranslations(texts);
  SetPluralTranslations(std::move(plurals));
  // Keeps the code as it was asked for, even when the catalogue was found under another candidate.
  CurrentLanguageCode() = std::string(code);
  return TLanguageResult::Translated;
}

std::string CurrentLanguage() { return CurrentLanguageCode(); }

}  // namespace korvel

// libgettextpo keeps a few bytes of every file it reads (its list of flags) for good; they are
// not ours to free. Builds with AddressSanitizer tell its leak checker so.
#if defined(__SANITIZE_ADDRESS__)
#define KORVEL_LSAN_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because compilers without __has_feature could not parse it in a single
// condition.
#define KORVEL_LSAN_HOOK 1
#endif
#endif
#ifdef KORVEL_LSAN_HOOK
// The sanitizer runtime looks this hook up by its exact name, so it needs C linkage and global
// scope.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo\n"; }
// Without the statistics of used suppressions, which would end up on every program's stderr.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
