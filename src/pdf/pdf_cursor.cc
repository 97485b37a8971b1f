#include "pdf/pdf_cursor.h"

#include <string>

namespace quillpage {

namespace {

void beginPage(PdfWriter& pdf, LayoutState& layout) {
  pdf.beginPage(layout.filePage, layout.documentPage, layout.fileTitle);
  layout.x = layout.marginLeft;
  layout.y = layout.topY;
  layout.column = 0;
  layout.columnLine = 1;
  layout.pageOpen = true;
}

void endPage(PdfWriter& pdf, LayoutState& layout) {
  pdf.endPage();
  ++layout.filePage;
  ++layout.documentPage;
  layout.pageOpen = false;
}

// Down one line after a piece, to the next column when this one is full.
void advanceLine(PdfWriter& pdf, LayoutState& layout) {
  ++layout.columnLine;
  layout.y -= (layout.bodySize * 11) / 10;  // a pitch of 1.1 body sizes
  if (layout.y < layout.bottomY ||
      (layout.linesPerColumn > 0 && layout.columnLine > layout.linesPerColumn)) {
    nextColumn(pdf, layout);
  }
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
  layout.filePage = 1;
  layout.pageOpen = false;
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
  size_t spaces = 0;
  while (spaces < length && text[spaces] == ' ') ++spaces;
  if (spaces < length) {
    pdf.piece(layout.x, layout.y, static_cast<int32_t>(blanks + spaces), text + spaces,
              static_cast<int32_t>(length - spaces), firstPiece, layout.kernels);
  }
  advanceLine(pdf, layout);
}

// "%7lu:", the blanks and the text, as one piece.
void emitNumberedPiece(PdfWriter& pdf, LayoutState& layout, uint32_t number, size_t blanks,
                       const char* text, size_t length) {
  std::string digits = std::to_string(number);
  std::string line = std::string(7 - digits.size(), ' ') + digits + ':' + std::string(blanks, ' ');
  line.append(text, length);
  emit(pdf, layout, line.data(), static_cast<int32_t>(line.size()), true);
}

void nextColumn(PdfWriter& pdf, LayoutState& layout) {
  layout.columnLine = 1;
  // Past the last column the page has ended; beginPage resets the cursor.
  if (layout.column >= layout.columns) return;
  ++layout.column;
  if (layout.column == layout.columns) {
    endPage(pdf, layout);
    return;
  }
  layout.x += layout.columnWidth + layout.columnGap;
  layout.y = layout.topY;
}

void endFile(PdfWriter& pdf, LayoutState& layout) {
  if (layout.pageOpen) endPage(pdf, layout);
}

}  // namespace quillpage
