// Where the page furniture stands: the gaudy header's boxes and texts, the
// column divider and the classification banners, worked out once for a
// document from its geometry, so that every document writer draws the
// same page. Positions in hundredths of a point, as in PageGeometry.
#pragma once

#include <cstdint>

#include "layout/geometry.h"
#include "layout/paper.h"

namespace quillpage {

struct Box {
  int32_t x = 0;
  int32_t y = 0;  // the lower edge
  int32_t width = 0;
  int32_t height = 0;
};

// A text centred on x with its baseline at y.
struct Centred {
  int32_t x = 0;
  int32_t y = 0;
};

struct Decorations {
  // The gaudy band: a darker box at each end and the bar between them.
  Box leftBox;
  Box rightBox;
  Box bar;
  Centred gaudyTitle;  // in the bar
  Centred headerText;  // above the bar, with -b
  Centred pageNumber;  // in the right box
  Centred date;        // in the left box, over the time
  Centred time;
  // The rule between two columns of a gaudy page, from top to bottom.
  bool divider = false;
  int32_t dividerX = 0;
  int32_t dividerTopY = 0;
  int32_t dividerBottomY = 0;
  // The banners, centred on the page.
  Centred topBanner;
  Centred bottomBanner;
  // The widest a text may be: the gaudy title and header text between the
  // boxes, a banner centred on the page without crossing either margin.
  int32_t gaudyTextRoom = 0;
  int32_t bannerRoom = 0;
};

Decorations decorationsOf(const PageGeometry& geometry, const PaperType& paper,
                          const PageFonts& fonts);

}  // namespace quillpage
