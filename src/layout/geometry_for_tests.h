// For unit tests: the geometry of a page made by computeGeometry itself,
// A4 portrait with a 10-point Courier body and a plain header unless the
// options say otherwise, so that every derived figure (line width, column
// slots) agrees with them.
#pragma once

#include "core/settings.h"
#include "layout/geometry.h"
#include "layout/paper.h"
#include "layout/text_decoder.h"

namespace quillpage {

struct PageOptions {
  int16_t columns = 1;
  bool wrap = true;
  int16_t tabStop = 8;
  TextEncoding encoding = TextEncoding::ascii;
  int16_t linesPerColumn = 0;
  bool header = true;
};

inline PageGeometry geometryForTests(const PageOptions& o = {}) {
  Settings s;
  s.columns = o.columns;
  s.wrapLines = o.wrap;
  s.tabStop = o.tabStop;
  s.linesPerColumn = o.linesPerColumn;
  s.showHeader = o.header;
  s.encoding = o.encoding == TextEncoding::utf8     ? "utf-8"
               : o.encoding == TextEncoding::latin1 ? "latin1"
                                                    : "ascii";
  s.bodyFont = "Courier10";
  s.titleFont = "Courier-Bold10";
  PageGeometry geometry;
  computeGeometry(s, *findPaper("a4"), geometry, "test");
  return geometry;
}

}  // namespace quillpage
