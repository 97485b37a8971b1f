/*
 * Settles a document's moment as calendar fields and spells them out in three texts. documentTime
 * tries the environment's fixed value through fixedMoment and falls back to the clock.
 * makeDateTexts only formats the fields it gets, so UTC or local time is decided before it runs.
 */
#include "layout/clock.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "core/diagnostic.h"

namespace quillpage {

namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A plain non-negative decimal count of seconds that the calendar can hold.
std::optional<std::tm> fixedMoment(const std::string& value) {
  // from_chars stops at the first non-digit without an error, so "12x" would pass as 12 but for
  // this check.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  uint64_t seconds = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // A number too long for 64 bits arrives here as an error, not as a wrapped value.
  if (error != std::errc() || seconds > 253402300799u) return std::nullopt;  // up to year 9999
  std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm calendar{};
  if (gmtime_r(&moment, &calendar) == nullptr) return std::nullopt;
  return calendar;
}

}  // namespace

std::string twoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

std::tm documentTime(const Environment& env, const std::string& programName, TextStream& err) {
  if (const std::string* fixed = env.find("SOURCE_DATE_EPOCH")) {
    if (auto calendar = fixedMoment(*fixed)) return *calendar;
    err << diagnostic(programName, "SOURCE_DATE_EPOCH: invalid value");
  }
  std::time_t now = std::time(nullptr);
  std::tm calendar{};
  localtime_r(&now, &calendar);
  return calendar;
}

DateTexts makeDateTexts(const std::tm& when) {
  std::string weekday = kWeekdays[when.tm_wday % 7];
  std::string month = kMonths[when.tm_mon % 12];
  std::string day = twoDigits(when.tm_mday);
  std::string clock =
      twoDigits(when.tm_hour) + ":" + twoDigits(when.tm_min) + ":" + twoDigits(when.tm_sec);
  // tm_year counts from 1900: 92 gives 1992 in the long text, and 1992 % 100 gives 92 in the short
  // one.
  int year = when.tm_year + 1900;
  return DateTexts{weekday + " " + month + " " + day + " " + clock + " " + std::to_string(year),
                   day + " " + month + " " + twoDigits(year % 100), clock};
}

}  // namespace quillpage
