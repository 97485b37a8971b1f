/*
 * Pins how a font is split, the width of body characters, and which fonts are refused with which
 * words. The refusal tests expect a throw: the ADD_FAILURE right after the call marks a case that
 * returned normally, and the catch block compares the status and the whole diagnostic, final
 * newline included. The limits are tried from both sides, along with sizes too large for 32 bits.
 */
#include "layout/font.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/job_end.h"

namespace quillpage {
namespace {

// Only the digits at the very end are the size, so "Courier10.5" splits into "Courier10." and 5
// points, and "12" into "1" and 2 points. The split itself judges no name: a space or the byte
// 0xb9 stays in it. That literal is written in two pieces because the hex escape would otherwise
// take in the 9 after it.
TEST(ParseFontSpec, NameAndSize) {
  struct {
    const char* font;
    const char* name;
    int32_t size;
  } cases[] = {
      {"Courier10", "Courier", 1000},
      {"Courier-Bold10", "Courier-Bold", 1000},
      {"Helvetica-Bold36", "Helvetica-Bold", 3600},
      {"Times-Roman14", "Times-Roman", 1400},
      {"Courier", "Courier", 0},
      {"", "", 0},
      {"7", "7", 0},
      {"12", "1", 200},
      {"Courier007", "Courier", 700},
      {"Courier10.5", "Courier10.", 500},
      {"Courier 10", "Courier ", 1000},
      {"Courier\xb9" "9", "Courier\xb9", 900},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so that a size of 0 proves it was written.
    int32_t size = -1;
    EXPECT_EQ(parseFontSpec(c.font, size), c.name) << c.font;
    EXPECT_EQ(size, c.size) << c.font;
  }
}

TEST(CourierWidthTable, SixtyTimesPointsLessOne) {
  EXPECT_EQ(courierWidthTable.front(), 299);
  // The index is the size less 5, the smallest size in the table: 60 * 10 - 1 = 599 stands at
  // index 5.
  EXPECT_EQ(courierWidthTable[10 - 5], 599);
  EXPECT_EQ(courierWidthTable[12 - 5], 719);
  EXPECT_EQ(courierWidthTable.back(), 1799);
}

// Sizes are in hundredths and cut to whole points: 599 takes the width of 5 points, and 3099 still
// passes as 30.
TEST(BodyCharWidth, AcceptsCourierOfFiveToThirtyPoints) {
  struct {
    int32_t size;
    int16_t width;
  } cases[] = {{500, 299}, {1000, 599}, {3000, 1799}, {3099, 1799}, {599, 299}};
  for (const auto& c : cases) EXPECT_EQ(bodyCharWidth("Courier", c.size, "qp"), c.width) << c.size;
}

// The messages name the size after the cut to whole points, so 499 is refused as 4. The name has
// to match exactly, in case and without a trailing space.
TEST(BodyCharWidth, RefusalMessages) {
  const std::string sizeMessage = " not bwteen valid font sizes of 5 and 30 - sorry!!\n";
  const std::string nameMessage = "qp: can only use Courier - sorry!!\n";
  struct {
    const char* name;
    int32_t size;
    std::string diagnostic;
  } cases[] = {
      {"Courier", 400, "qp: 4" + sizeMessage},
      {"Courier", 499, "qp: 4" + sizeMessage},
      {"Courier", 3100, "qp: 31" + sizeMessage},
      {"Courier", 0, "qp: 0" + sizeMessage},
      {"Courier", -500, "qp: -5" + sizeMessage},
      {"courier", 1000, nameMessage},
      {"Courier-Bold", 1000, nameMessage},
      {"Courier ", 1000, nameMessage},
      {"Times", 9900, nameMessage},  // the name is tested first
  };
  for (const auto& c : cases) {
    try {
      bodyCharWidth(c.name, c.size, "qp");
      ADD_FAILURE() << c.name << " " << c.size;
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.diagnostic, c.diagnostic) << c.name << " " << c.size;
    }
  }
}

// Leading zeros are dropped before the digits are counted, so a long run of them in front of 12 is
// still 12 points.
TEST(CheckBodyFont, CourierOfFiveToThirtyPoints) {
  for (const char* font :
       {"Courier5", "Courier10", "Courier30", "Courier007", "Courier0000000000000000012"}) {
    EXPECT_NO_THROW(checkBodyFont(font, "qp")) << font;
  }
}

// A size is named as typed, whatever its length: one that 32 bits of
// hundredths cannot hold never wraps into another size, in range or not.
TEST(CheckBodyFont, RefusalMessages) {
  const std::string sizeMessage = " not bwteen valid font sizes of 5 and 30 - sorry!!\n";
  const std::string nameMessage = "qp: can only use Courier - sorry!!\n";
  // More digits than any built-in integer holds: the message can be right only if it is made from
  // the text.
  const std::string nines(1000, '9');
  // 21474836 points make 2147483600 hundredths, which int32_t still holds; one point more makes
  // 2147483700, which it does not. 42949683 points make 4294968300, which is 1004 past 2^32, so a
  // wrapped size would have passed as 10 points.
  struct {
    std::string font;
    std::string diagnostic;
  } cases[] = {
      {"Courier4", "qp: 4" + sizeMessage},
      {"Courier31", "qp: 31" + sizeMessage},
      {"Courier", "qp: 0" + sizeMessage},
      {"Courier000", "qp: 0" + sizeMessage},
      {"Courier100", "qp: 100" + sizeMessage},
      {"Courier21474836", "qp: 21474836" + sizeMessage},  // the largest size 32 bits hold
      {"Courier21474837", "qp: 21474837" + sizeMessage},
      {"Courier42949683", "qp: 42949683" + sizeMessage},      // wraps to 10.04 points
      {"Courier4294967306", "qp: 4294967306" + sizeMessage},  // wraps to 10 points
      {"Courier99999999999", "qp: 99999999999" + sizeMessage},
      {"Courier00042949683", "qp: 42949683" + sizeMessage},
      {"Courier" + nines, "qp: " + nines + sizeMessage},
      {"courier10", nameMessage},
      {"Courier-Bold10", nameMessage},
      {"Courier10.5", nameMessage},
      {"Times99999999999", nameMessage},  // the name is tested first
  };
  for (const auto& c : cases) {
    try {
      checkBodyFont(c.font, "qp");
      ADD_FAILURE() << c.font;
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.diagnostic, c.diagnostic) << c.font;
    }
  }
}

// The limits belong to the range: 1 and 72 points, and a name of 127 characters. "072" is 72
// without its zero, and the name made of punctuation holds none of the delimiters.
TEST(CheckTitleFont, PostScriptNameAndOneToSeventyTwoPoints) {
  const std::string name127(127, 'N');
  for (const std::string& font : std::vector<std::string>{"Courier-Bold10", "Times-Roman1", "Helvetica72", "Courier-Bold072",
                           "X-~!@#$^&*_+=|;:'\",.?`9", name127 + "10"}) {
    EXPECT_NO_THROW(checkTitleFont(font, "qp")) << font;
  }
}

// The characters of the name are tested first, then its length, then the size. A font without
// digits at the end counts as 0 points, and one with three digits or more after the leading zeros
// is refused before any number is made of them.
TEST(CheckTitleFont, RefusalMessages) {
  const std::string notAName = "name is not a PostScript name";
  const std::string size = "size must be 1 to 72 points";
  struct {
    std::string font;
    std::string reason;
  } cases[] = {
      {"", notAName},
      {"Foo\n(INJECTED) =\n/Courier-Bold10", notAName},
      {"Cour ier10", notAName},
      {"Courier\x7f" "10", notAName},
      {"Courier\xe9" "10", notAName},
      {"/Courier10", notAName},
      {"Cour(ier10", notAName},
      {"Cour%ier10", notAName},
      {"Courier}10", notAName},
      {std::string(128, 'N') + "10", "name is longer than 127 characters"},
      {"Helvetica", size},
      {"Courier-Bold0", size},
      {"Courier-Bold000", size},
      {"Courier-Bold73", size},
      {"Courier-Bold99999", size},
      {"Courier-Bold536871729", size},
      {"Courier-Bold4294967306", size},  // wraps to 10 points
      {"Courier-Bold" + std::string(1000, '9'), size},
      {"7", size},  // the first character is the name
  };
  for (const auto& c : cases) {
    try {
      checkTitleFont(c.font, "qp");
      ADD_FAILURE() << c.font;
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      // The font is quoted as it was given, with leading zeros and unprintable bytes, unlike the
      // body font's message, which names the size without its leading zeros.
      EXPECT_EQ(end.diagnostic, "qp: title font " + c.font + " not usable: " + c.reason + "\n");
    }
  }
}

}  // namespace
}  // namespace quillpage
