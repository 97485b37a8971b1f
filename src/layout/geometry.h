// Page geometry: where the columns, the header and the banners stand, in
// hundredths of a point with the origin at the lower left of the page in
// reading position. computeLayout fills it once; the page writer then moves
// only the cursor and the page counters.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <optional>
#include <string>

#include "core/settings.h"
#include "core/byte_kernels.h"
#include "layout/paper.h"
#include "layout/text_decoder.h"

namespace quillpage {

struct LayoutState {
  // Options, as the geometry uses them.
  int32_t columns = 1;
  bool wrapLines = true;
  bool showHeader = true;
  bool gaudyOn = false;        // gaudy option and header both on
  int32_t linesPerColumn = 0;  // 0 or less: no limit
  std::optional<std::string> classification;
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

  // Cursor and counters, moved by the page writer.
  int32_t documentPage = 1;
  int32_t filePage = 1;
  int32_t x = 0;
  int32_t y = 0;
  int32_t column = 0;
  int32_t columnLine = 1;
  bool pageOpen = false;
  std::string fileTitle;
  // How lines are written: the byte kernels of the fast path, which a test
  // may choose, or none to send every line the general way.
  const ByteKernels* kernels = nullptr;
  // " Y X" of each line slot of a page (column by column), made by the page
  // writer for the first page: positions repeat page after page. [23] holds
  // the length.
  std::vector<std::array<char, 24>> slotPositions;
  int32_t slotsPerColumn = 0;
  // The last line number the fast path wrote, in decimal: the next is made
  // by adding one to its digits rather than by division.
  uint32_t numberValue = 0;
  std::array<char, 8> numberDigits{};
  size_t numberLength = 0;
};

// The fonts the prolog defines: PostScript names, sizes in hundredths.
struct PrologFonts {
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
PrologFonts computeLayout(const Settings& settings, const PaperType& paper, LayoutState& layout,
                          const std::string& programName);

}  // namespace quillpage
