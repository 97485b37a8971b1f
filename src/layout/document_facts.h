// What a document says besides its lines, gathered once by the driver for
// whichever writer makes it: its title and owner, the program that made
// it, the moment it was begun, the copies, the turn of the sheet, the
// header text, the banner and the fonts.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "core/settings.h"
#include "layout/clock.h"
#include "layout/geometry.h"
#include "layout/paper.h"

namespace quillpage {

struct DocumentFacts {
  std::string title;    // the first file's name
  std::string forName;  // LOGNAME, else USER, else "Unknown"
  std::string creator;  // the version line
  std::tm when{};       // the moment the document was begun
  DateTexts dates;      // made from it
  int32_t copies = 1;
  bool rotated = false;  // landscape: the page is turned on the sheet
  std::optional<std::string> headerText;
  std::optional<std::string> classification;
  PaperType paper{};
  PageFonts fonts;
};

// The facts that the options give: copies, turn, header text, banner;
// with the paper and the fonts computeGeometry found. The rest (title,
// owner, creator, moment) is the caller's to fill.
inline DocumentFacts factsFromSettings(const Settings& s, const PaperType& paper,
                                       const PageFonts& fonts) {
  DocumentFacts facts;
  facts.copies = s.copies;
  facts.rotated = s.rotated;
  facts.headerText = s.headerText;
  facts.classification = s.classification;
  facts.paper = paper;
  facts.fonts = fonts;
  return facts;
}

}  // namespace quillpage
