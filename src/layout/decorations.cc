#include "layout/decorations.h"

#include <algorithm>

namespace quillpage {

// Paper dimensions are in points and positions in hundredths, so a factor
// of 50 is half a dimension (a box's middle), 35 is 0.35 of the bar's
// height (the title's baseline in the bar) and 60 is 0.6 of the box height
// (the line between the date and the time). The text offsets 7/20 and 7/10
// of a font size lower a baseline by about half the height of capitals.
Decorations decorationsOf(const PageGeometry& g, const PaperType& paper, const PageFonts& f) {
  Decorations d;
  int32_t boxWidth = 100 * paper.boxWidth;
  int32_t boxHeight = 100 * paper.boxHeight;
  int32_t bandY = g.headerY - boxHeight;
  int32_t rightBoxX = g.pageWidth - g.marginRight - boxWidth;
  d.leftBox = {g.marginLeft, bandY, boxWidth, boxHeight};
  d.rightBox = {rightBoxX, bandY, boxWidth, boxHeight};
  d.bar = {g.marginLeft + boxWidth, bandY, rightBoxX - g.marginLeft - boxWidth,
           100 * paper.barHeight};
  int32_t middle = (g.marginLeft - g.marginRight + g.pageWidth) / 2;  // of the text area
  d.gaudyTitle = {middle, bandY + 35 * paper.barHeight};
  d.headerText = {middle, g.headerY - 35 * paper.barHeight};
  d.pageNumber = {g.pageWidth - g.marginRight - 50 * paper.boxWidth,
                  g.headerY - 50 * paper.boxHeight - 7 * f.pageNumberSize / 20};
  int32_t leftBoxMiddle = g.marginLeft + 50 * paper.boxWidth;
  int32_t dateY = g.headerY - 60 * paper.boxHeight;
  d.date = {leftBoxMiddle, dateY + 7 * f.dateSize / 10};
  d.time = {leftBoxMiddle, dateY - 7 * f.dateSize / 10};
  d.divider = g.gaudyOn && g.columns == 2;
  d.dividerX = g.marginLeft + g.columnWidth + 50 * paper.gutter;
  d.dividerTopY = g.topY;
  d.dividerBottomY = g.bottomY;
  d.topBanner = {g.pageWidth / 2, g.classificationTopY};
  d.bottomBanner = {g.pageWidth / 2, g.classificationBottomY};
  // A quarter of the size, about a blank of the face, keeps the texts off
  // the dark boxes on either side.
  d.gaudyTextRoom = d.bar.width - 2 * (f.gaudyTitleSize / 4);
  d.bannerRoom = g.pageWidth - 2 * std::max(g.marginLeft, g.marginRight);
  return d;
}

}  // namespace quillpage
