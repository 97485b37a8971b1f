// How the fast path cuts a plain line (layout/plain_lines.h) into the
// pieces of a column's width, as arithmetic on its count of leading tab
// blanks and its text, without making the expanded line. Pieces is what
// takes them: the page cursor one at a time, or a writer's column run.
#pragma once

#include <algorithm>
#include <cstdint>

#include "layout/geometry.h"
#include "layout/line_number.h"
#include "layout/plain_lines.h"

namespace quillpage {

// What the fast path's arithmetic takes from the geometry, once an input.
struct PlainShape {
  uint64_t width = 0;   // characters a piece
  uint64_t prefix = 0;  // the number prefix's, 0 without numbers
  uint64_t tabStop = 0;
  uint64_t prefixInTab = 0;  // columns of the first tab stop the prefix takes
  bool numbered = false;
  bool wrap = false;
  uint64_t cutWidth = 0;  // where a line is cut: the width, or never when wrapping
  bool usable = false;    // false: a column too narrow, every line goes the general way
};

inline PlainShape plainShape(const PageGeometry& geometry, bool numbered) {
  PlainShape shape;
  shape.width = geometry.lineChars;
  shape.numbered = numbered;
  shape.prefix = numbered ? kLinePrefixLength : 0;
  shape.tabStop = static_cast<uint64_t>(geometry.tabStop);
  shape.prefixInTab = shape.prefix % shape.tabStop;
  shape.wrap = geometry.wrapLines;
  shape.cutWidth = shape.wrap ? UINT64_MAX : shape.width;
  shape.usable = shape.width != 0 && shape.width >= shape.prefix;
  return shape;
}

// The blanks of a line's leading tabs, after the prefix: the first tab goes
// to the first stop past it.
inline uint64_t tabBlanks(const PlainShape& shape, uint64_t tabs) {
  return tabs * shape.tabStop - (tabs != 0 ? shape.prefixInTab : 0);
}

// The pieces of a plain line from column start to total, where the first
// before columns are blanks (of tabs, and of a number prefix the caller
// wrote) and the text follows; each piece is width columns but the last.
// piece(blanks, from, to, first) takes each: its blanks, then the text
// from offset from to offset to.
template <typename Piece>
void forEachPiece(uint64_t width, uint64_t before, uint64_t start, uint64_t total, Piece piece) {
  do {
    uint64_t end = std::min(start + width, total);
    uint64_t pieceBlanks = start < before ? std::min(end, before) - start : 0;
    uint64_t from = start > before ? start - before : 0;
    uint64_t to = end > before ? end - before : 0;
    piece(pieceBlanks, from, to, start == 0);
    start = end;
  } while (start < total);
}

// Pieces takes a line as:
//   bool fits(count): whether count more pieces have a slot;
//   putPiece(blanks, text, length, continued): blanks, then text;
//   putNumbered(number, blanks, text, length): "%7lu:", blanks, then text.

// The common line, laid out where it stands in the read buffer: its tabs
// lead and its text needs neither decoding nor octal escapes. False,
// having written nothing, when pieces has fewer slots left than the line
// takes.
template <typename Pieces>
bool putPlainLine(Pieces& pieces, const PlainShape& shape, const PlainLine& line) {
  uint64_t width = shape.width;
  uint64_t blanks = line.tabs * shape.tabStop;  // tabBlanks without a prefix, measured faster
  uint64_t total = std::min(blanks + line.length, shape.cutWidth);
  if (total <= width) [[likely]] {  // the common line: one piece
    uint64_t pieceBlanks = std::min(total, blanks);
    pieces.putPiece(pieceBlanks, line.text, total - pieceBlanks, false);
    return true;
  }
  if (!pieces.fits((total + width - 1) / width)) return false;
  forEachPiece(width, blanks, 0, total, [&](uint64_t b, uint64_t from, uint64_t to, bool first) {
    pieces.putPiece(b, line.text + from, to - from, !first);
  });
  return true;
}

// The same for a numbered line: its first piece holds the "%7lu:" prefix
// (tab stops count from its start). False, having written nothing, also
// for a number wider than the prefix, which the general way writes.
template <typename Pieces>
bool putNumberedLine(Pieces& pieces, const PlainShape& shape, const PlainLine& line,
                     uint32_t number) {
  if (number > 9999999) return false;
  uint64_t width = shape.width;
  uint64_t prefix = shape.prefix;
  uint64_t blanks = tabBlanks(shape, line.tabs);
  uint64_t total = std::min(prefix + blanks + line.length, shape.cutWidth);
  uint64_t start = std::min(width, total);
  if (start < total && !pieces.fits(1 + (total - start + width - 1) / width)) return false;
  uint64_t firstBlanks = std::min(start - prefix, blanks);
  pieces.putNumbered(number, firstBlanks, line.text, start - prefix - firstBlanks);
  if (start == total) return true;
  forEachPiece(width, prefix + blanks, start, total,
               [&](uint64_t b, uint64_t from, uint64_t to, bool) {
                 pieces.putPiece(b, line.text + from, to - from, true);
               });
  return true;
}

// A column's run of plain lines: the lines of the cursor while they are
// plain and fit, each numbered when Numbered. The cursor and the line
// number are copied in and handed back, and the loop is inlined into its
// caller, so that a loop in a function of its own has them and the
// column's state in registers. Column also tells when it is full.
template <bool Numbered, typename Column>
[[gnu::always_inline]] inline void takeColumnLines(Column& column, const PlainShape& shape,
                                                   PlainLines& lines, uint32_t& lineNumber) {
  PlainLines cursor = lines;
  PlainLine plain;
  uint32_t number = lineNumber;  // a line may take several slots
  auto put = [&] {
    if constexpr (Numbered) {
      return putNumberedLine(column, shape, plain, number);
    } else {
      return putPlainLine(column, shape, plain);
    }
  };
  while (!column.full() && cursor.next(plain) && put()) {
    cursor.take(plain);
    ++number;
  }
  lines = cursor;
  lineNumber = number;
}

}  // namespace quillpage
