#include "layout/page_cursor.h"

#include "core/word_bytes.h"

namespace quillpage {

namespace {

template <typename Char>
int32_t leadingBlanks(const Char* text, int32_t length) {
  int32_t blanks = 0;
  while (blanks < length && text[blanks] == Char(' ')) ++blanks;
  return blanks;
}

// The pieces of plain lines one at a time, each finding its own page and
// column, so every count of pieces fits.
struct OneAtATime {
  PageCursor& cursor;
  bool fits(uint64_t) const { return true; }
  void putPiece(uint64_t blanks, const char* text, uint64_t length, bool continued) {
    cursor.emitPlainPiece(blanks, text, length, !continued);
  }
  void putNumbered(uint32_t number, uint64_t blanks, const char* text, uint64_t length) {
    cursor.emitNumberedPiece(number, blanks, text, length);
  }
};

}  // namespace

PageCursor::PageCursor(const PageGeometry& geometry, DocumentWriter& writer,
                       const ByteKernels* kernels)
    : geometry_(geometry),
      writer_(writer),
      kernels_(kernels),
      columnRuns_(kernels != nullptr && writer.takesColumns()) {}

void PageCursor::beginFile(std::string_view title) {
  filePage_ = 1;
  pageOpen_ = false;
  writer_.beginFile(title);
}

void PageCursor::openPage() {
  writer_.openPage(filePage_, documentPage_);
  at_ = {geometry_.marginLeft, geometry_.topY, 0, 0};
  pageOpen_ = true;
}

void PageCursor::closePage() {
  writer_.closePage();
  ++filePage_;
  ++documentPage_;
  pageOpen_ = false;
}

void PageCursor::nextColumn() {
  at_.line = 0;
  // Past the last column the page has ended; openPage resets the cursor,
  // so moving it further would only run the counters toward overflow.
  if (at_.column >= geometry_.columns) return;
  ++at_.column;
  if (at_.column == geometry_.columns) {
    closePage();
    return;
  }
  writer_.closeColumn();
  at_.x += geometry_.columnWidth + geometry_.columnGap;
  at_.y = geometry_.topY;
}

void PageCursor::linesTaken(int32_t count) {
  at_.line += count;
  at_.y -= count * geometry_.linePitch;
  if (pastColumn()) [[unlikely]]
    nextColumn();
}

void PageCursor::putContinued(bool firstPiece) {
  if (!firstPiece) writer_.putContinuation(at_);
}

template <typename Char>
void PageCursor::emitPiece(const Char* text, int32_t length, bool firstPiece) {
  if (!pageOpen_) openPage();
  int32_t blanks = leadingBlanks(text, length);
  if (blanks < length) {
    putContinued(firstPiece);
    auto visible = static_cast<size_t>(length - blanks);
    if constexpr (sizeof(Char) == 1) {
      writer_.putText(at_, static_cast<size_t>(blanks), text + blanks, visible);
    } else {
      writer_.putGlyphs(at_, static_cast<size_t>(blanks), text + blanks, visible);
    }
  }
  linesTaken(1);
}

void PageCursor::emitLine(const char* text, int32_t length, bool firstPiece) {
  emitPiece(text, length, firstPiece);
}

void PageCursor::emitLine(const char16_t* text, int32_t length, bool firstPiece) {
  emitPiece(text, length, firstPiece);
}

void PageCursor::emitPlainPiece(size_t blanks, const char* text, size_t length, bool firstPiece) {
  if (!pageOpen_) openPage();
  size_t spaces = leadingSpaces(text, length);
  if (spaces < length) {
    putContinued(firstPiece);
    writer_.putPlain(at_, blanks + spaces, text + spaces, length - spaces);
  }
  linesTaken(1);
}

void PageCursor::emitNumberedPiece(uint32_t number, size_t blanks, const char* text,
                                   size_t length) {
  if (!pageOpen_) openPage();
  writer_.putNumbered(at_, number, blanks, text, length);
  linesTaken(1);
}

void PageCursor::takePlainLines(const PlainShape& shape, PlainLines& lines,
                                uint32_t& lineNumber) {
  if (!shape.usable) return;
  OneAtATime pieces{*this};
  PlainLine plain;
  while (lines.next(plain)) {
    if (columnRuns_) {
      // A page opens with the first line for it: here, once the line is
      // known to be one the fast path writes.
      if (!pageOpen_) openPage();
      auto left = static_cast<uint32_t>(geometry_.columnSlots - at_.line);
      uint32_t taken = writer_.putColumn(at_, left, shape, lines, lineNumber);
      if (taken > 0) linesTaken(static_cast<int32_t>(taken));
      if (taken == left) continue;  // the column filled
      // The run stopped before a line that is not plain, or that has more
      // pieces than the column has slots left: that one goes piece by piece.
      if (!lines.next(plain)) return;
    }
    if (!(shape.numbered ? putNumberedLine(pieces, shape, plain, lineNumber)
                         : putPlainLine(pieces, shape, plain))) {
      return;
    }
    lines.take(plain);
    ++lineNumber;
  }
}

void PageCursor::endFile() {
  if (pageOpen_) closePage();
}

void PageCursor::endDocument() {
  endFile();
  writer_.endDocument(documentPage_ - 1);
}

}  // namespace quillpage
