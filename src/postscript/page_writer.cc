#include "postscript/page_writer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/literal.h"
#include "layout/page_cursor.h"
#include "layout/plane_runs.h"
#include "postscript/line_commands.h"

namespace quillpage {

char* putFormattedLineEnd(char* p, size_t blanks) {
  *p++ = ' ';
  p = formatDecimal(p, static_cast<int64_t>(blanks));
  std::memcpy(p, " L\n", 3);
  return p + 3;
}

namespace {

// " Y X" with a leading blank.
char* putPosition(char* p, int32_t y, int32_t x) {
  *p++ = ' ';
  p = formatDecimal(p, y);
  *p++ = ' ';
  return formatDecimal(p, x);
}

// " Y X" of every line slot of a page, the length in the last byte: the
// cursor stands at the same positions page after page (layout/page_cursor.h
// moves it: a pitch down a line, a column width and gap across a column).
void makeSlots(LayoutState& layout) {
  int32_t pitch = layout.linePitch;
  int32_t slots = 1;
  if (pitch > 0 && layout.topY > layout.bottomY) {
    slots = std::min<int32_t>((layout.topY - layout.bottomY) / pitch + 1, 4096);
  }
  if (layout.linesPerColumn > 0) slots = std::min(slots, layout.linesPerColumn);
  layout.slotsPerColumn = slots;
  layout.slotPositions.assign(static_cast<size_t>(slots * layout.columns), {});
  for (int32_t column = 0; column < layout.columns; ++column) {
    int32_t x = layout.marginLeft + column * (layout.columnWidth + layout.columnGap);
    for (int32_t line = 0; line < slots; ++line) {
      std::array<char, 24>& slot = layout.slotPositions[static_cast<size_t>(column * slots + line)];
      char* end = putPosition(slot.data(), layout.topY - line * pitch, x);
      slot[23] = static_cast<char>(end - slot.data());
    }
  }
}

char* putSlotPosition(char* p, LayoutState& layout) {
  if (layout.slotsPerColumn == 0) makeSlots(layout);
  if (const std::array<char, 24>* slot = madeSlot(layout)) return putSlot(p, *slot);
  return putPosition(p, layout.y, layout.x);  // a slot past the table: formatted each time
}

// "Y X K ": the cursor's position without its leading blank.
char* putContinuationMark(char* p, LayoutState& layout) {
  char* end = putSlotPosition(p, layout);
  std::memmove(p, p + 1, static_cast<size_t>(end - p - 1));
  return putText(end - 1, " K ");
}

// The rest of a line command: "Y X K " before the literal and " Y X N L\n"
// after it: five numbers of at most 11 characters and 10 other characters.
constexpr size_t kLineCommandRoom = 5 * 11 + 10;

// A literal of the slots of length glyphs (plane << 8 | slot).
char* putSlotLiteral(char* p, const char16_t* text, int32_t length) {
  *p++ = '(';
  for (int32_t i = 0; i < length; ++i) p = putEscaped(p, static_cast<char>(text[i] & 0xff));
  *p++ = ')';
  return p;
}

bool allInPlaneZero(const char16_t* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (planeOf(text[i]) != 0) return false;
  }
  return true;
}

// "[p (s) p (s) ...]": each run's plane, then its literal. A character
// takes at most 4 bytes of a literal, and a run 7 more (plane, blanks,
// parentheses), so 11 a character and 2 for the brackets bound it.
size_t runsRoom(int32_t length) { return 11 * static_cast<size_t>(length) + 2; }

// Each run as its plane and the literal of its slots, in one pass: the rule
// of runEnd (layout/plane_runs.h) spelled out in the copy, with the plane's
// digit written when the run's first character outside ASCII comes (planes
// are fewer than ten). One branch a character, at the run's end: mixed text
// would mispredict a branch between ASCII and the rest, and calling
// joinsRun here measured 4% slower on such text.
char* putRuns(char* p, const char16_t* text, int32_t length) {
  *p++ = '[';
  for (int32_t i = 0; i < length;) {
    if (i > 0) *p++ = ' ';
    char* digit = p;
    p = putText(p, "0 (");
    int plane = -1;
    for (; i < length; ++i) {
      char16_t c = text[i];
      bool ascii = inEveryPlane(c);
      if (!ascii & (plane < 0)) plane = planeOf(c);
      if (!ascii & (planeOf(c) != plane)) break;
      auto b = static_cast<char>(c & 0xff);  // slots of 0x80 and up need no escape
      if (c < 0x20 || c == 0x7f) [[unlikely]] {
        p = putEscaped(p, b);  // in octal
        continue;
      }
      *p = '\\';
      p += ascii & ((b == '(') | (b == ')') | (b == '\\'));
      *p++ = b;
    }
    *digit = static_cast<char>('0' + std::max(plane, 0));
    *p++ = ')';
  }
  *p++ = ']';
  return p;
}

}  // namespace

std::string documentText(const LayoutState& layout, std::string_view text) {
  std::string result;
  OutputSink out(&result);
  if (layout.encoding != TextEncoding::utf8) {
    writePSString(out, text);
    out.flush();
    return result;
  }
  std::u16string slots;
  decodeLineCodes(text, TextEncoding::utf8, false, slots);
  bool planeZero = allInPlaneZero(slots.data(), static_cast<int32_t>(slots.size()));
  auto length = static_cast<int32_t>(slots.size());
  if (planeZero) {
    out.commit(putSlotLiteral(out.reserve(literalRoom(length)), slots.data(), length));
  } else {
    out.commit(putRuns(out.reserve(runsRoom(length)), slots.data(), length));
  }
  out.flush();
  return result;
}

void writePSString(OutputSink& out, const char* text, int32_t length) {
  out.commit(putLiteral(out.reserve(literalRoom(length)), text, length));
}

void beginFile(LayoutState& layout, std::string_view title) {
  fileBegun(layout);
  layout.fileTitle = documentText(layout, title);
}

void beginPage(OutputSink& out, LayoutState& layout) {
  out.write("%%Page: ");
  out.number(layout.filePage);
  out.put(' ');
  out.number(layout.documentPage);
  out.write("\n(");
  out.number(layout.filePage);
  out.write(") ");
  out.write(layout.fileTitle);
  out.write(" StartPage\n");
  pageBegun(layout);
}

void emitLine(OutputSink& out, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece) {
  if (!layout.pageOpen) beginPage(out, layout);
  int32_t blanks = 0;
  while (blanks < length && text[blanks] == ' ') ++blanks;
  if (blanks < length) {
    char* p = out.reserve(literalRoom(length - blanks) + kLineCommandRoom);
    if (!firstPiece) p = putContinuationMark(p, layout);
    p = putLiteral(p, text + blanks, length - blanks);
    out.commit(putLineEnd(putSlotPosition(p, layout), static_cast<size_t>(blanks)));
  }
  advanceLine(out, layout);
}

void emitLine(OutputSink& out, LayoutState& layout, const char16_t* text, int32_t length,
              bool firstPiece) {
  if (allInPlaneZero(text, length)) {  // a piece of plane 0 is written as any other
    std::string bytes(text, text + length);
    emitLine(out, layout, bytes.data(), length, firstPiece);
    return;
  }
  if (!layout.pageOpen) beginPage(out, layout);
  int32_t blanks = 0;
  while (blanks < length && text[blanks] == u' ') ++blanks;
  if (blanks < length) {  // "[runs] Y X N R": the runs stand side by side from column N
    char* p = out.reserve(runsRoom(length - blanks) + kLineCommandRoom);
    if (!firstPiece) p = putContinuationMark(p, layout);
    p = putSlotPosition(putRuns(p, text + blanks, length - blanks), layout);
    *p++ = ' ';
    out.commit(putText(formatDecimal(p, blanks), " R\n"));
  }
  advanceLine(out, layout);
}

void emitPlainPiece(OutputSink& out, LayoutState& layout, size_t blanks, const char* text,
                    size_t length, bool firstPiece) {
  if (!layout.pageOpen) beginPage(out, layout);
  size_t spaces = leadingSpaces(text, length);
  if (spaces < length) {
    size_t visible = length - spaces;
    char* p = out.reserve(2 * visible + kEscapeSlack + kLineCommandRoom);
    if (!firstPiece) p = putContinuationMark(p, layout);
    *p++ = '(';
    p = layout.kernels->escapeCopy(p, text + spaces, visible);
    *p++ = ')';
    out.commit(putLineEnd(putSlotPosition(p, layout), blanks + spaces));
  }
  advanceLine(out, layout);
}

void emitNumberedPiece(OutputSink& out, LayoutState& layout, uint32_t number, size_t blanks,
                       const char* text, size_t length) {
  if (!layout.pageOpen) beginPage(out, layout);
  char* p = out.reserve(2 * length + blanks + kEscapeSlack + kNumberRoom + kLineCommandRoom);
  size_t leading;
  p = putNumberedLiteral(p, layout, number, blanks, text, length, layout.kernels->escapeCopy,
                         leading);
  out.commit(putLineEnd(putSlotPosition(p, layout), leading));
  advanceLine(out, layout);
}

void nextColumn(OutputSink& out, LayoutState& layout) {
  columnEnded(layout, [&] { endPage(out, layout); });
}

void endPage(OutputSink& out, LayoutState& layout) {
  out.write("EndPage\n");
  pageEnded(layout);
}

void endFile(OutputSink& out, LayoutState& layout) {
  if (layout.pageOpen) endPage(out, layout);
}

void writeTrailer(OutputSink& out, const LayoutState& layout) {
  out.write("%%Trailer\n%%Pages: ");
  out.number(layout.documentPage - 1);
  out.put('\n');
}

}  // namespace quillpage
