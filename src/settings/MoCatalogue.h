// Compiled translation catalogues: the GNU MO files msgfmt makes from the PO files in locale/.
// The Windows build ships and reads these (it has no PO reader library); elsewhere the PO
// files are read directly and a ".mo" file is read by the same rules.
//
// An MO file keeps the live, translated, not fuzzy messages of its PO file: each one's
// context (msgctxt), source text, plural source text and translations. It keeps no comments,
// so an entry can name its resource string only by its context there, never by a reference.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/Translations.h"

namespace korvel {

// The messages of the MO file's bytes, except the header (the message with an empty source
// text and no context), in the file's order (sorted by source text). Raises EFileError naming
// `path` when the bytes are not a well-formed MO file (bad magic number, unknown major
// revision, a table or a string outside the file or not ended by NUL).
std::vector<TCatalogueEntry> ParseMoCatalogue(std::string_view bytes, const std::string& path);

// The header of the MO file's bytes (the translation of the empty source text); empty when
// none. Raises as ParseMoCatalogue.
std::string ParseMoHeader(std::string_view bytes, const std::string& path);

// A field of a catalogue header ("Plural-Forms", "Content-Type"); empty when missing.
std::string CatalogueHeaderField(std::string_view header, std::string_view name);

// Reads the MO file at the UTF-8 path: its messages, and its "Plural-Forms" field. Raise
// EFileError when the file cannot be read, is malformed, or declares a charset other than
// UTF-8.
std::vector<TCatalogueEntry> ReadMoCatalogueEntries(const std::string& path);
std::string ReadMoPluralFormsField(const std::string& path);

}  // namespace korvel
