// The moment a document is begun and the three date texts made from it.
// SOURCE_DATE_EPOCH, when set, fixes the moment (in UTC) for reproducible
// documents; otherwise it is the current local time.
#pragma once

#include <ctime>
#include <string>

#include "core/environment.h"
#include "core/text_stream.h"

namespace quillpage {

struct DateTexts {
  std::string creationDate;  // "Mon Dec 07 02:15:00 1992"
  std::string dateText;      // "07 Dec 92"
  std::string timeText;      // "02:15:00"
};

// Reads the clock once. An invalid SOURCE_DATE_EPOCH is reported on err and
// the current time is used.
std::tm documentTime(const Environment& env, const std::string& programName, TextStream& err);

// English names whatever the locale.
DateTexts makeDateTexts(const std::tm& when);

// The last two decimal digits of a non-negative value: "07".
std::string twoDigits(int value);

}  // namespace quillpage
