/*
 * Checks how a fixed moment is read or refused, with the reports caught in a string stream, and
 * how hand-filled calendar fields are spelled.
 */
#include "layout/clock.h"

#include <gtest/gtest.h>

#include "core/text_stream.h"

namespace quillpage {
namespace {

TEST(DocumentTime, SourceDateEpochFixesTheMomentInUtc) {
  Environment env;
  env.variables["SOURCE_DATE_EPOCH"] = "723694500";
  // Five hours behind UTC in December: applied, this zone would turn 02:15 on the 7th into 21:15
  // on the 6th.
  env.variables["TZ"] = "America/New_York";
  StringTextStream err;
  DateTexts texts = makeDateTexts(documentTime(env, "qp", err));
  EXPECT_EQ(texts.creationDate, "Mon Dec 07 02:15:00 1992");
  EXPECT_EQ(texts.dateText, "07 Dec 92");
  EXPECT_EQ(texts.timeText, "02:15:00");
  EXPECT_EQ(err.str(), "");
}

TEST(DocumentTime, InvalidValuesAreReported) {
  // All but the last fail the digit check; the last is all digits but overflows 64 bits in
  // from_chars.
  for (const char* value : {"", "12x", "-5", "+5", " 5", "99999999999999999999999"}) {
    Environment env;
    env.variables["SOURCE_DATE_EPOCH"] = value;
    StringTextStream err;
    documentTime(env, "qp", err);
    EXPECT_EQ(err.str(), "qp: SOURCE_DATE_EPOCH: invalid value\n") << value;
  }
}

TEST(MakeDateTexts, TwoDigitFields) {
  std::tm when{};
  when.tm_year = 2001 - 1900;
  // Months and weekdays count from 0, so 0 is Jan and 2 is Tue.
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_wday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  DateTexts texts = makeDateTexts(when);
  EXPECT_EQ(texts.creationDate, "Tue Jan 02 03:04:05 2001");
  EXPECT_EQ(texts.creationDate.size(), 24u);
  EXPECT_EQ(texts.dateText, "02 Jan 01");
  EXPECT_EQ(texts.timeText, "03:04:05");
}

}  // namespace
}  // namespace quillpage
