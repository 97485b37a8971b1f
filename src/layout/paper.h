// The constant table of paper types: sheet size, the fonts and the gaudy
// header dimensions that belong to each sheet.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quillpage {

struct PaperType {
  const char* name;
  int32_t height;  // points, sheet held upright
  int32_t width;   // points
  const char* defaultTitleFont;
  const char* defaultBodyFont;
  const char* compactBodyFont;  // landscape with two columns
  const char* pageNumberFont;
  const char* dateFont;
  const char* gaudyTitleFont;
  const char* classificationFont;
  int32_t boxWidth;   // points
  int32_t boxHeight;  // points
  int32_t barHeight;  // points
  int32_t gutter;     // points between two columns
};

std::span<const PaperType> paperTable();

// The first row whose name equals the wanted one, A-Z folded to a-z and
// nothing else ("letter" is another name for "us"); null when none does.
const PaperType* findPaper(std::string_view name);

}  // namespace quillpage
