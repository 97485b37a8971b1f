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

// True when the cursor stands past the column: below the bottom or past
// the line limit.
inline bool pastColumn(const LayoutState& l) {
  return l.y < l.bottomY || (l.linesPerColumn > 0 && l.columnLine > l.linesPerColumn);
}

// Down one line after a piece; true when that filled the column, which then
// ends at once.
inline bool lineTaken(LayoutState& l) {
  ++l.columnLine;
  l.y -= l.linePitch;
  return pastColumn(l);
}

// Down count lines at once, none of which but the last may fill the column:
// the same as count calls of lineTaken.
inline bool linesTaken(LayoutState& l, int32_t count) {
  l.columnLine += count;
  l.y -= count * l.linePitch;
  return pastColumn(l);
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
