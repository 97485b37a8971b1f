#include "pdf/pdf_cursor.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>

#include "core/output_sink.h"
#include "core/word_bytes.h"
#include "layout/page_cursor.h"

namespace quillpage {

namespace {

void beginPage(PdfWriter& pdf, LayoutState& layout) {
  pdf.beginPage(layout.filePage, layout.fileTitle);
  pageBegun(layout);
}

void endPage(PdfWriter& pdf, LayoutState& layout) {
  pdf.endPage();
  pageEnded(layout);
}

void advanceLine(PdfWriter& pdf, LayoutState& layout) {
  if (lineTaken(layout)) nextColumn(pdf, layout);
}

template <typename Char>
void emit(PdfWriter& pdf, LayoutState& layout, const Char* text, int32_t length, bool firstPiece) {
  if (!layout.pageOpen) beginPage(pdf, layout);
  int32_t blanks = 0;
  while (blanks < length && text[blanks] == Char(' ')) ++blanks;
  if (blanks < length) {
    pdf.piece(layout.x, layout.y, blanks, text + blanks, length - blanks, firstPiece);
  }
  advanceLine(pdf, layout);
}

}  // namespace

// The title stays as it was given: the writer decodes it for each page.
void beginFile(PdfWriter& /*pdf*/, LayoutState& layout, std::string_view title) {
  fileBegun(layout);
  layout.fileTitle = title;
}

void emitLine(PdfWriter& pdf, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece) {
  emit(pdf, layout, text, length, firstPiece);
}

void emitLine(PdfWriter& pdf, LayoutState& layout, const char16_t* text, int32_t length,
              bool firstPiece) {
  emit(pdf, layout, text, length, firstPiece);
}

void emitPlainPiece(PdfWriter& pdf, LayoutState& layout, size_t blanks, const char* text,
                    size_t length, bool firstPiece) {
  if (!layout.pageOpen) beginPage(pdf, layout);
  size_t spaces = leadingSpaces(text, length);
  if (spaces < length) {
    pdf.piece(layout.x, layout.y, static_cast<int32_t>(blanks + spaces), text + spaces,
              static_cast<int32_t>(length - spaces), firstPiece, layout.kernels);
  }
  advanceLine(pdf, layout);
}

// "%7lu:", the blanks and the text, as one piece: the first piece of a line
// fits a column (of at most a few hundred characters), so a buffer of the
// widest column holds it, with the room the kernels may read past it.
void emitNumberedPiece(PdfWriter& pdf, LayoutState& layout, uint32_t number, size_t blanks,
                       const char* text, size_t length) {
  std::array<char, 1024> line;
  size_t needed = 8 + blanks + length;
  assert(number <= 9999999 && needed + kKernelOverRead <= line.size());
  char* digits = line.data();
  char* end = formatDecimal(digits, number);
  size_t leading = 7 - static_cast<size_t>(end - digits);
  *end++ = ':';
  std::memset(end, ' ', blanks);
  std::memcpy(end + blanks, text, length);
  std::memset(end + blanks + length, ' ', kKernelOverRead);
  if (!layout.pageOpen) beginPage(pdf, layout);
  pdf.piece(layout.x, layout.y, static_cast<int32_t>(leading), line.data(),
            static_cast<int32_t>(needed - leading), true, layout.kernels);
  advanceLine(pdf, layout);
}

void nextColumn(PdfWriter& pdf, LayoutState& layout) {
  columnEnded(layout, [&] { endPage(pdf, layout); });
}

void endFile(PdfWriter& pdf, LayoutState& layout) {
  if (layout.pageOpen) endPage(pdf, layout);
}

}  // namespace quillpage
