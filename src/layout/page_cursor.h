// The page cursor: which page, column and baseline each piece of a line
// takes, the same for the PostScript and the PDF document. A page opens
// with the first line for it, and a column (or the page) ends right after
// the line that fills it. The writers write; these move the cursor.
#pragma once

#include "layout/geometry.h"

namespace quillpage {

// A new input: its pages count from 1, and it starts on a new page.
inline void fileBegun(LayoutState& l) {
  l.filePage = 1;
  l.pageOpen = false;
}

// A page was opened: the cursor stands at the top of its first column.
inline void pageBegun(LayoutState& l) {
  l.x = l.marginLeft;
  l.y = l.topY;
  l.column = 0;
  l.columnLine = 1;
  l.pageOpen = true;
}

inline void pageEnded(LayoutState& l) {
  ++l.filePage;
  ++l.documentPage;
  l.pageOpen = false;
}

// Down one line after a piece; true when that filled the column (the
// bottom or the line limit reached), which then ends at once.
inline bool lineTaken(LayoutState& l) {
  ++l.columnLine;
  l.y -= l.linePitch;
  return l.y < l.bottomY || (l.linesPerColumn > 0 && l.columnLine > l.linesPerColumn);
}

// To the top of the next column, or past the last one, where endPage()
// ends the page.
template <typename EndPage>
void columnEnded(LayoutState& l, EndPage endPage) {
  l.columnLine = 1;
  // Past the last column the page has ended; pageBegun resets the cursor,
  // so moving it further would only run the counters toward overflow.
  if (l.column >= l.columns) return;
  ++l.column;
  if (l.column == l.columns) {
    endPage();
    return;
  }
  l.x += l.columnWidth + l.columnGap;
  l.y = l.topY;
}

}  // namespace quillpage
