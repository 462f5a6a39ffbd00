// The plural rule of a translation catalogue: the "Plural-Forms" field of its header
// ("nplurals=2; plural=(n != 1);") as a function from a count to the index of a form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvel {

using TPluralRule = std::function<std::size_t(std::uint64_t)>;

// The rule a "Plural-Forms" value gives: its expression over n (C syntax: ?:, ||, &&,
// comparisons, + - * / %, !, parentheses, decimal numbers), limited to nplurals forms.
// None (an empty function) when the value does not parse.
TPluralRule ParsePluralForms(std::string_view value);

}  // namespace korvel
