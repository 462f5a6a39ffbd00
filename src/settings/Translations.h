// Translation catalogues: switching the resource strings to another language.
//
// A catalogue is a gettext PO file named "<name>.<code>.po" ("korvel.en.po") in a folder
// "locale" beside the program; on Windows the MO file compiled from it, "<name>.<code>.mo"
// (settings/MoCatalogue.h), which keeps only entries with a msgctxt for rule 1 below. Its entries
// are matched to resource strings in this order:
//
//   1. by identifier: the entry's msgctxt is the identifier of a resource string
//      ("rskv_appcaption"); an entry without msgctxt may name it instead in a reference
//      comment of the form "#: unit.identifier" ("#: kv_resource.rskv_appcaption");
//   2. by message id: an entry that names no known identifier translates every resource
//      string whose built-in text equals its msgid;
//   3. a resource string that neither matches keeps its built-in text.
//
// Entries that are fuzzy, obsolete or untranslated (empty msgstr) are ignored, as is the
// header entry. A plural entry (msgid_plural, msgstr[0], msgstr[1], ...) gives the plural
// forms of the resource string its msgctxt names, when that string takes them (RS_PLURAL);
// the header's "Plural-Forms" picks the form for a count. A catalogue must be UTF-8 (or
// declare no charset).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Resources.h"

namespace korvel {

// The base name of the program's catalogues.
inline constexpr std::string_view kCatalogueName = "korvel";
// The file name extension of the catalogues the program looks for.
#ifdef _WIN32
inline constexpr std::string_view kCatalogueExtension = ".mo";
#else
inline constexpr std::string_view kCatalogueExtension = ".po";
#endif
// The language of the built-in texts.
inline constexpr std::string_view kBuiltinLanguage = "ru";

// One entry of a catalogue, as the file holds it.
struct TCatalogueEntry {
  std::string Context;                  // msgctxt, empty when none
  std::string MsgId;                    // the source text
  std::string MsgStr;                   // the translation; of a plural entry its last form
  std::vector<std::string> PluralStrs;  // msgstr[0], msgstr[1], ... of a plural entry
  std::vector<std::string> References;  // "#:" file names, line numbers dropped
  bool Fuzzy = false;
};

// Reads every live (not obsolete) message of a PO file (an MO file when its name ends in
// ".mo") except the header. Raises EFileError
// naming the file when it cannot be read, is not valid PO syntax, or is not UTF-8.
std::vector<TCatalogueEntry> ReadCatalogueEntries(const std::string& path);

// The header field "Plural-Forms" of a PO file; empty when none. Raises as
// ReadCatalogueEntries.
std::string ReadPluralFormsField(const std::string& path);

// The translations a catalogue gives: resource-string identifier -> text, by the matching
// rules above.
std::unordered_map<std::string, std::string> ReadCatalogue(const std::string& path);

// The plural forms a catalogue gives, by identifier, with the rule of its header; none
// when the header has no rule that parses.
TPluralTranslations ReadCataloguePlurals(const std::string& path);

// The folders searched for catalogues when no folder is given: "locale" beside the program,
// then "../share/korvel/locale" from the program's folder (an installed program).
std::vector<std::string> DefaultCatalogueFolders();

// The catalogue of language `code` in the first of `folders` that holds one: the file
// "<kCatalogueName>.<code>" with kCatalogueExtension, of one of the codes `code` names
// (LanguageCodes.h: "en_GB", then "en" for "en-GB" or "en_GB.UTF-8"). Empty when none is found.
std::string FindCatalogue(std::string_view code, const std::vector<std::string>& folders);

// Whether `code` may name a catalogue: letters, digits, "_" and "-", at most 32 characters.
bool IsValidLanguageCode(std::string_view code);

enum class TLanguageResult {
  Translated,  // the catalogue's texts are in use
  Builtin,     // the built-in texts are in use (the code is the built-in language)
  NotFound,    // no catalogue for the code: the texts stay as they were
};

// Switches the resource strings to language `code`, with catalogues from `folders`. The
// built-in language with no catalogue of its own brings back the built-in texts. Raises
// EFileError for a catalogue that cannot be read (the texts stay as they were).
TLanguageResult SetLanguage(std::string_view code, const std::vector<std::string>& folders);

// The language code set last by SetLanguage with a result other than NotFound; the
// built-in language before.
std::string CurrentLanguage();

}  // namespace korvel
