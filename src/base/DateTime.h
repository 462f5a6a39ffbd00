// Date-time values as the framework keeps them: a double counting days since
// 30 December 1899, the fraction being the time of day. Texts use the fixed forms
// "dd.mm.yyyy" and "hh:nn:ss", whatever the user's locale.
#pragma once

#include <string>
#include <string_view>

namespace korvel {

using TDateTime = double;

// Days since 30 December 1899 of a calendar date (proleptic Gregorian), or false when the
// date does not exist.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);

std::string DateToStr(TDateTime value);      // "dd.mm.yyyy"
std::string TimeToStr(TDateTime value);      // "hh:nn:ss"
std::string DateTimeToStr(TDateTime value);  // date, then " " and the time unless it is midnight

// Parse the forms above; day and month may have one digit, seconds may be left out.
bool TryStrToDate(std::string_view text, TDateTime& value);
bool TryStrToTime(std::string_view text, TDateTime& value);
bool TryStrToDateTime(std::string_view text, TDateTime& value);

}  // namespace korvel
