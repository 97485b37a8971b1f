/*
 * Checks name lookup case by case, including the empty name and names with a trailing space, which
 * must find nothing, and pins the sheet sizes in table order.
 */
#include "layout/paper.h"

#include <gtest/gtest.h>

namespace quillpage {
namespace {

TEST(FindPaper, IgnoresTheCaseOfLettersOnly) {
  struct {
    const char* name;
    const char* found;  // null: none
  } cases[] = {
      {"A4", "a4"}, {"a4", "a4"}, {"US", "us"}, {"uS", "us"}, {"us", "us"},
      {"a4 ", nullptr}, {"", nullptr}, {"letter", "us"}, {"Letter", "us"}, {"letter ", nullptr},
      {"a", nullptr},
  };
  for (const auto& c : cases) {
    const PaperType* paper = findPaper(c.name);
    if (c.found == nullptr) {
      EXPECT_EQ(paper, nullptr) << c.name;
    } else {
      // ASSERT leaves the test on a null, which the next check would read through.
      ASSERT_NE(paper, nullptr) << c.name;
      EXPECT_STREQ(paper->name, c.found);
    }
  }
}

TEST(PaperTable, HeightBeforeWidth) {
  // The size comes first, with ASSERT, because rows 0 and 1 are indexed below.
  ASSERT_EQ(paperTable().size(), 2u);
  EXPECT_EQ(paperTable()[0].height, 842);
  EXPECT_EQ(paperTable()[0].width, 595);
  EXPECT_EQ(paperTable()[1].height, 792);
  EXPECT_EQ(paperTable()[1].width, 612);
}

}  // namespace
}  // namespace quillpage
