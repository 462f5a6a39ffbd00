/*
 * Converts between calendar fields, fixed-form texts and day counts held in a double. Parsing runs
 * from digits through ParseDate and ParseTime to the TryEncode functions, which check the ranges;
 * formatting goes the other way through DecodeDate and DecodeTime. Whole days and time of day are
 * handled apart, and the time is counted away from zero even in negative values, so -1.25 is 06:00
 * on 29 December 1899. The parsers for whole texts write the caller's value only on success.
 */
#include "base/DateTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "base/Text.h"

namespace korvel {
namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr std::int64_t kUnixDaysOffset = 25569;  // 1970-01-01 as a date-time

// Days from 1970-01-01 (H. Hinnant's civil calendar algorithms).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day comes last and the month lengths before it
  // follow one formula.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0 for
  // March, 31 for April, 61 for May.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  // The correction for negative z makes the division round down, so doe stays within 0..146096.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days passed so far before dividing by 365; otherwise the last days of a
  // cycle would spill into the next year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  year = static_cast<int>(y + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads 1 to max decimal digits at text[i].
bool Digits(std::string_view text, std::size_t& i, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  // Stops after maxDigits and leaves further digits unread: in "01.02.20245" the final 5 remains,
  // and the caller refuses the text because of it.
  while (i < text.size() && n < maxDigits && text[i] >= '0' && text[i] <= '9') {
    value = value * 10 + (text[i++] - '0');
    ++n;
  }
  return n > 0;
}

// Parses a date at text[i..]; i ends after it.
bool ParseDate(std::string_view text, std::size_t& i, TDateTime& value) {
  int d, m, y;
  if (!Digits(text, i, 2, d) || i >= text.size() || text[i++] != '.') return false;
  if (!Digits(text, i, 2, m) || i >= text.size() || text[i++] != '.') return false;
  const std::size_t start = i;
  if (!Digits(text, i, 4, y)) return false;
  // The count of digits read decides, not the value: "49" means 2049, "50" means 1950, "0049" is
  // the year 49, and one or three digits are refused.
  if (i - start == 2)
    y += y < 50 ? 2000 : 1900;
  else if (i - start != 4)
    return false;
  return TryEncodeDate(y, m, d, value);
}

bool ParseTime(std::string_view text, std::size_t& i, TDateTime& value) {
  int h, n, s = 0;
  if (!Digits(text, i, 2, h) || i >= text.size() || text[i++] != ':') return false;
  if (!Digits(text, i, 2, n)) return false;
  if (i < text.size() && text[i] == ':') {
    ++i;
    if (!Digits(text, i, 2, s)) return false;
  }
  return TryEncodeTime(h, n, s, 0, value);
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  // The order matters: the month must be known to lie in 1..12 before DaysInMonth uses it as a
  // table index.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  value = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kUnixDaysOffset);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& value) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return false;
  value = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / kMsPerDay;
  return true;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  // Cut towards zero, not rounded down: -1.25 belongs to day -1, and flooring it would give the
  // day before.
  CivilFromDays(static_cast<std::int64_t>(std::trunc(value)) - kUnixDaysOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
  double frac = std::fabs(value - std::trunc(value));
  auto ms = static_cast<std::int64_t>(std::llround(frac * kMsPerDay));
  // A fraction just below 1 can round up to a full day. It is held at 23:59:59.999, because
  // DecodeDate works separately and would not move on to the next date.
  if (ms >= static_cast<std::int64_t>(kMsPerDay)) ms = static_cast<std::int64_t>(kMsPerDay) - 1;
  millisecond = static_cast<int>(ms % 1000);
  ms /= 1000;
  second = static_cast<int>(ms % 60);
  ms /= 60;
  minute = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

std::string DateToStr(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return buf;
}

std::string TimeToStr(TDateTime value) {
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
  return buf;
}

std::string DateTimeToStr(TDateTime value) {
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  // Milliseconds are not looked at, so a value less than a second after midnight is shown as a
  // date alone.
  if (h == 0 && n == 0 && s == 0) return DateToStr(value);
  return DateToStr(value) + " " + TimeToStr(value);
}

bool TryStrToDate(std::string_view text, TDateTime& value) {
  text = Trim(text);
  std::size_t i = 0;
  TDateTime v;
  if (!ParseDate(text, i, v) || i != text.size()) return false;
  value = v;
  return true;
}

bool TryStrToTime(std::string_view text, TDateTime& value) {
  text = Trim(text);
  std::size_t i = 0;
  TDateTime v;
  if (!ParseTime(text, i, v) || i != text.size()) return false;
  value = v;
  return true;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  text = Trim(text);
  std::size_t i = 0;
  TDateTime date, time = 0;
  if (!ParseDate(text, i, date)) return false;
  if (i < text.size()) {
    if (text[i] != ' ') return false;
    while (i < text.size() && text[i] == ' ')
      ++i;
    if (!ParseTime(text, i, time) || i != text.size()) return false;
  }
  // Before day 0 the time is subtracted, which matches DecodeTime: "29.12.1899 06:00" gives -1 -
  // 0.25 = -1.25.
  value = date >= 0 ? date + time : date - time;
  return true;
}

}  // namespace korvel
