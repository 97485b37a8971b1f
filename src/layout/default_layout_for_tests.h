// For unit tests: the geometry of the default page (A4 portrait, one column,
// 10-point Courier body, plain header), made by computeLayout itself.
#pragma once

#include "layout/geometry.h"

namespace quillpage {

inline LayoutState defaultLayoutForTests(int16_t columns = 1) {
  Settings s;
  s.columns = columns;
  s.bodyFont = "Courier10";
  s.titleFont = "Courier-Bold10";
  LayoutState layout;
  computeLayout(s, *findPaper("a4"), layout, "test");
  return layout;
}

}  // namespace quillpage
