/*
 * Runs computeGeometry on complete settings and compares the page it fills with fixed figures in
 * hundredths of a point. A table of cases combines orientation, columns, header style and
 * classification; the other tests look at the fonts and at refusals. Each run starts from a fresh
 * Settings and PageGeometry, because computeGeometry leaves untouched the fields a page has no use
 * for. Both the body and the title font have to be set before the call, which reads them without a
 * test.
 */
#include "layout/geometry.h"

#include <gtest/gtest.h>

#include "core/job_end.h"

namespace quillpage {
namespace {

// Free to serve as a marker because no case expects a negative figure.
constexpr int32_t kUnset = -1;  // a field the case does not look at

// One page and the figures expected of it. A 0 is a real expectation, unlike kUnset: with the
// header off, headerY is never written and keeps its initial 0.
struct GeometryCase {
  const char* name;
  const char* paper;
  bool rotated;
  int16_t columns;
  bool gaudy;
  bool header;
  const char* classification;  // null: none
  const char* bodyFont;
  int32_t pageWidth, pageHeight, marginLeft, marginBottom;
  int32_t bodySize, charWidth, columnWidth, lineChars;
  int32_t headerY, topY, bottomY, classificationTopY, classificationBottomY;
};

// In the default A4 case the top margin leaves 84200 - 2500 = 81700; the 10-point title puts the
// header at 80700, and two body sizes lower is the first baseline, 78700. The column is 59500 -
// 2500 - 2500 = 54500 wide and holds 54500 / 599 = 90 characters. Two landscape columns get (84200
// - 3600 - 2500 - 3600) / 2 = 37250 each. On the US page the 28-point classification takes 2800
// from the top, 76700 to 73900, and lifts the bottom from 3600 to 6400.
const GeometryCase kCases[] = {
    {"default A4", "a4", false, 1, false, true, nullptr, "Courier10",
     59500, 84200, 2500, 3600, 1000, 599, 54500, 90, 80700, 78700, 3600, kUnset, kUnset},
    {"A4 landscape two columns gaudy", "a4", true, 2, true, true, nullptr, "Courier7",
     84200, 59500, 3600, 2500, 700, 419, 37250, 88, 57000, 52000, 2500, kUnset, kUnset},
    {"US portrait classification", "us", false, 1, false, true, "X", "Courier10",
     61200, 79200, 2500, 3600, 1000, 599, 56200, 93, 72900, 70900, 6400, 73900, 3600},
    {"gaudy with header off", "a4", false, 1, true, false, nullptr, "Courier10",
     59500, 84200, 2500, 3600, 1000, 599, 54500, 90, 0, 80700, 3600, kUnset, kUnset},
    {"A4 portrait two columns", "a4", false, 2, false, true, nullptr, "Courier10",
     kUnset, kUnset, kUnset, kUnset, 1000, 599, 25450, 42, kUnset, kUnset, kUnset, kUnset, kUnset},
    {"A4 landscape one column", "a4", true, 1, false, true, nullptr, "Courier10",
     kUnset, kUnset, kUnset, kUnset, 1000, 599, 78100, 130, 56000, 54000, kUnset, kUnset, kUnset},
    {"A4 landscape two columns gaudy classification", "a4", true, 2, true, true, "X", "Courier7",
     kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, 54200, 49200, 5300, 54200,
     2500},
    {"A4 portrait gaudy classification", "a4", false, 1, true, true, "X", "Courier10",
     kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, 78900, kUnset, kUnset, 78900,
     kUnset},
};

// The case and field names go into the message because all cases run in one test.
void expectField(const char* caseName, const char* field, int32_t expected, int32_t actual) {
  if (expected != kUnset) {
    EXPECT_EQ(actual, expected) << caseName << ": " << field;
  }
}

TEST(ComputeLayout, WorkedExamples) {
  for (const GeometryCase& c : kCases) {
    Settings s;
    s.rotated = c.rotated;
    s.columns = c.columns;
    s.gaudy = c.gaudy;
    s.showHeader = c.header;
    // Assigned only when the case has one: the banners depend on whether the setting holds a
    // value, not on its text.
    if (c.classification) s.classification = c.classification;
    s.bodyFont = c.bodyFont;
    s.titleFont = "Courier-Bold10";
    PageGeometry l;
    PageFonts fonts = computeGeometry(s, *findPaper(c.paper), l, "qp");
    expectField(c.name, "pageWidth", c.pageWidth, l.pageWidth);
    expectField(c.name, "pageHeight", c.pageHeight, l.pageHeight);
    expectField(c.name, "marginLeft", c.marginLeft, l.marginLeft);
    expectField(c.name, "marginBottom", c.marginBottom, l.marginBottom);
    expectField(c.name, "bodySize", c.bodySize, l.bodySize);
    expectField(c.name, "charWidth", c.charWidth, l.charWidth);
    expectField(c.name, "columnWidth", c.columnWidth, l.columnWidth);
    expectField(c.name, "lineChars", c.lineChars, l.lineChars);
    expectField(c.name, "headerY", c.headerY, l.headerY);
    expectField(c.name, "topY", c.topY, l.topY);
    expectField(c.name, "bottomY", c.bottomY, l.bottomY);
    expectField(c.name, "classificationTopY", c.classificationTopY, l.classificationTopY);
    expectField(c.name, "classificationBottomY", c.classificationBottomY, l.classificationBottomY);
    // The same for every case: the right and top margins do not turn with the page, and both
    // papers used here have a gutter of 36 points.
    EXPECT_EQ(l.marginRight, 2500) << c.name;
    EXPECT_EQ(l.marginTop, 2500) << c.name;
    EXPECT_EQ(l.columnGap, 3600) << c.name;
    EXPECT_EQ(l.gaudyOn, c.gaudy && c.header) << c.name;
    EXPECT_EQ(fonts.classificationName.empty(), c.classification == nullptr) << c.name;
  }
}

// The body and title fonts come from the settings, the others from the paper's row, and the sizes
// arrive in hundredths: 36 points as 3600. The classification has to be set, or its font would
// stay empty.
TEST(ComputeLayout, FontsOfThePrologFromTheRow) {
  Settings s;
  s.bodyFont = "Courier10";
  s.titleFont = "Times-Italic12";
  s.classification = "";
  PageGeometry l;
  PageFonts f = computeGeometry(s, *findPaper("us"), l, "qp");
  EXPECT_EQ(f.bodyName, "Courier");
  EXPECT_EQ(f.titleName, "Times-Italic");
  EXPECT_EQ(l.titleSize, 1200);
  EXPECT_EQ(f.pageNumberName, "Helvetica-Bold");
  EXPECT_EQ(f.pageNumberSize, 3600);
  EXPECT_EQ(f.dateName, "Times-Bold");
  EXPECT_EQ(f.dateSize, 1200);
  EXPECT_EQ(f.gaudyTitleName, "Times-Roman");
  EXPECT_EQ(f.gaudyTitleSize, 1400);
  EXPECT_EQ(f.classificationName, "Helvetica-Bold");
  EXPECT_EQ(f.classificationSize, 2800);
}

TEST(ComputeLayout, RefusedFontEndsTheRun) {
  // Each pair has one font at fault and one that passes, so both checks are seen to throw: 4
  // points is under the body's least size of 5, and 0 under the title's of 1.
  const char* fonts[][2] = {{"Courier4", "Courier-Bold10"}, {"Courier10", "Courier-Bold0"}};
  for (const auto& [body, title] : fonts) {
    Settings s;
    s.bodyFont = body;
    s.titleFont = title;
    PageGeometry l;
    EXPECT_THROW(computeGeometry(s, *findPaper("a4"), l, "qp"), JobEnd) << body << " " << title;
  }
}

}  // namespace
}  // namespace quillpage
