#include "layout/geometry.h"

#include <algorithm>

#include "layout/font.h"

namespace quillpage {

namespace {

void copyOptions(const Settings& s, const PaperType& paper, PageGeometry& l) {
  l.wrapLines = s.wrapLines;
  l.showHeader = s.showHeader;
  l.gaudyOn = s.gaudy && s.showHeader;
  l.columns = s.columns;
  l.linesPerColumn = s.linesPerColumn;
  l.classified = s.classification.has_value();
  l.columnGap = 100 * paper.gutter;
  l.tabStop = s.tabStop;
  l.encoding = findTextEncoding(s.encoding).value_or(TextEncoding::ascii);
}

PageFonts parseFonts(const Settings& s, const PaperType& paper, PageGeometry& l,
                     const std::string& programName) {
  PageFonts f;
  checkBodyFont(*s.bodyFont, programName);  // before its size is held in 32 bits
  f.bodyName = parseFontSpec(*s.bodyFont, l.bodySize);
  l.charWidth = bodyCharWidth(f.bodyName, l.bodySize, programName);
  l.linePitch = (l.bodySize * 11) / 10;  // 1.1 body sizes: a tenth for leading
  f.pageNumberName = parseFontSpec(paper.pageNumberFont, f.pageNumberSize);
  f.gaudyTitleName = parseFontSpec(paper.gaudyTitleFont, f.gaudyTitleSize);
  f.dateName = parseFontSpec(paper.dateFont, f.dateSize);
  checkTitleFont(*s.titleFont, programName);
  f.titleName = parseFontSpec(*s.titleFont, l.titleSize);
  if (l.classified)
    f.classificationName = parseFontSpec(paper.classificationFont, f.classificationSize);
  return f;
}

// Margins of 25 points, and 36 points along the edge of the sheet that is
// its left edge upright: the bottom of a landscape page lies on that same
// edge, so the wide margin is where the sheet is bound in both orientations.
constexpr int32_t kMargin = 2500;
constexpr int32_t kBindingMargin = 3600;

void setOrientation(bool rotated, const PaperType& paper, PageGeometry& l) {
  if (rotated) {
    l.pageWidth = 100 * paper.height;
    l.pageHeight = 100 * paper.width;
    l.marginLeft = kBindingMargin;
    l.marginBottom = kMargin;
  } else {
    l.pageWidth = 100 * paper.width;
    l.pageHeight = 100 * paper.height;
    l.marginLeft = kMargin;
    l.marginBottom = kBindingMargin;
  }
  l.marginRight = kMargin;
  l.marginTop = kMargin;
}

// From the top margin down: banner, header, first baseline; then the bottom.
void setVerticalPositions(const PaperType& paper, const PageFonts& f, PageGeometry& l) {
  l.topY = l.pageHeight - l.marginTop;
  if (l.classified) {
    l.topY -= f.classificationSize;
    l.classificationTopY = l.topY;
  }
  if (l.showHeader) {
    if (l.gaudyOn) {
      l.headerY = l.topY;
      l.topY -= 100 * paper.boxHeight + l.bodySize;
    } else {
      l.topY -= l.titleSize;  // at most 72 points
      l.headerY = l.topY;
      l.topY -= l.bodySize;
    }
  }
  l.topY -= l.bodySize;
  l.bottomY = l.marginBottom;
  if (l.classified) {
    l.classificationBottomY = l.marginBottom;
    l.bottomY = l.marginBottom + f.classificationSize;
  }
}

// A line a slot from the top baseline down to the lowest, or to the line
// limit; a column too short for one line still takes one.
int32_t columnSlots(const PageGeometry& l) {
  int32_t slots = 1;
  if (l.linePitch > 0 && l.topY > l.bottomY) slots = (l.topY - l.bottomY) / l.linePitch + 1;
  if (l.linesPerColumn > 0) slots = std::min(slots, l.linesPerColumn);
  return slots;
}

}  // namespace

PageFonts computeGeometry(const Settings& settings, const PaperType& paper, PageGeometry& layout,
                          const std::string& programName) {
  copyOptions(settings, paper, layout);
  PageFonts fonts = parseFonts(settings, paper, layout, programName);
  setOrientation(settings.rotated, paper, layout);
  layout.columnWidth = (layout.pageWidth - layout.marginLeft - layout.marginRight -
                        (layout.columns - 1) * layout.columnGap) /
                       layout.columns;
  layout.lineChars = static_cast<uint16_t>(layout.columnWidth / layout.charWidth);
  setVerticalPositions(paper, fonts, layout);
  layout.columnSlots = columnSlots(layout);
  return fonts;
}

}  // namespace quillpage
