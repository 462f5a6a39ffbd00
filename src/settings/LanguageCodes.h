// Language codes as users and the locale environment write them, matched to the catalogues.
//
// A code names a language in one of the standard forms: the language's two or three letters
// ("en"), optionally a territory after "_" or "-" (two letters or three digits: "en_GB",
// "en-gb", "es_419"), a codeset after "." and a modifier after "@" ("en_US.UTF-8",
// "sr_RS@latin"). The catalogues it may name are, in this order, that of the language with
// its territory ("en_GB") and that of the language alone ("en"). Nothing else is a language:
// not "engl", "en_", "russian".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// The catalogue codes `code` may name, most specific first ("en_GB", "en" for "en-gb.UTF-8";
// letters of the language in lower case, of the territory in upper case); none when `code`
// is not of a standard form.
std::vector<std::string> CatalogueCodes(std::string_view code);

// The code of the catalogue in `folders` that `code` names (the first of CatalogueCodes that
// has one), or the built-in language when `code` names it and it has none of its own; empty
// otherwise.
std::string CatalogueLanguage(std::string_view code, const std::vector<std::string>& folders);

// The codes of the catalogues in `folders` and the built-in language, sorted, each once.
std::vector<std::string> CatalogueLanguages(const std::vector<std::string>& folders);

}  // namespace korvel
