// Page geometry: where the columns, the header and the banners stand, in
// hundredths of a point with the origin at the lower left of the page in
// reading position. computeGeometry fills it once for a document; nothing
// changes it afterwards (the page cursor moves on it).
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "layout/paper.h"
#include "layout/text_decoder.h"

namespace quillpage {

struct PageGeometry {
  // Options, as the geometry uses them.
  int32_t columns = 1;
  bool wrapLines = true;
  bool showHeader = true;
  bool gaudyOn = false;        // gaudy option and header both on
  int32_t linesPerColumn = 0;  // 0 or less: no limit
  bool classified = false;     // banners at the top and the bottom
  int16_t tabStop = 8;
  TextEncoding encoding = TextEncoding::ascii;

  // Geometry.
  int32_t pageWidth = 0;
  int32_t pageHeight = 0;
  int32_t marginLeft = 0;
  int32_t marginRight = 0;
  int32_t marginTop = 0;
  int32_t marginBottom = 0;
  int32_t columnWidth = 0;
  int32_t columnGap = 0;
  int32_t bodySize = 0;
  int32_t linePitch = 0;  // baseline to baseline
  int32_t titleSize = 0;
  int32_t charWidth = 0;
  uint16_t lineChars = 0;
  int32_t topY = 0;     // first baseline of every column
  int32_t bottomY = 0;  // lowest baseline a line may take
  int32_t headerY = 0;  // plain: header baseline; gaudy: top of the band
  int32_t classificationTopY = 0;
  int32_t classificationBottomY = 0;

  // The lines a column holds: the cursor's line slots, one a line.
  int32_t columnSlots = 1;
};

// The fonts of the page: PostScript names, sizes in hundredths.
struct PageFonts {
  std::string bodyName;
  std::string titleName;
  std::string pageNumberName;
  int32_t pageNumberSize = 0;
  std::string dateName;
  int32_t dateSize = 0;
  std::string gaudyTitleName;
  int32_t gaudyTitleSize = 0;
  std::string classificationName;  // only with a classification
  int32_t classificationSize = 0;
};

// REQUIRES: settings.bodyFont and settings.titleFont are set.
// Throws JobEnd when the body font or the title font is refused.
PageFonts computeGeometry(const Settings& settings, const PaperType& paper, PageGeometry& geometry,
                          const std::string& programName);

}  // namespace quillpage
