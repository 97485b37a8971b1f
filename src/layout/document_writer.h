// The one interface between the page cursor and a kind of document. The
// cursor decides where every piece of every line goes (which page, column
// and line slot) and tells the writer; the writer only writes. A writer
// sees the calls in document order:
//   beginDocument, then for each input beginFile and its pages:
//   openPage, the pieces of its lines, closeColumn between columns,
//   closePage; at last endDocument.
// Pieces arrive without their leading blanks, which are counted instead;
// a piece with nothing but blanks is not sent, its slot stays empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "layout/plain_lines.h"
#include "layout/plain_pieces.h"
#include "layout/text_decoder.h"

namespace quillpage {

// Where a piece goes: its column's left edge and its baseline, and the
// slot by column and line (from 0) for a writer that keeps a table of
// them (the geometry's columnSlots lines a column).
struct LineSlot {
  int32_t x = 0;
  int32_t y = 0;
  int32_t column = 0;
  int32_t line = 0;
};

class DocumentWriter {
 public:
  virtual ~DocumentWriter() = default;

  virtual void beginDocument() = 0;
  // A new input under its title (a name, or the -i text, as given).
  virtual void beginFile(std::string_view title) = 0;
  // The input begun last could not be read and made no page: a writer that
  // lists the inputs leaves it out.
  virtual void dropFile() {}
  // filePage counts from 1 in each input, documentPage across the document.
  virtual void openPage(int32_t filePage, int32_t documentPage) = 0;

  // The mark of a continued line, at the slot of the piece that follows.
  virtual void putContinuation(const LineSlot& slot) = 0;
  // Any bytes: control bytes are the writer's to make harmless.
  virtual void putText(const LineSlot& slot, size_t blanks, const char* text, size_t length) = 0;
  // Characters written (plane << 8 | slot) as the glyph planes have them.
  // An overstruck one carries its style in the top bits (kBoldGlyph,
  // kUnderlinedGlyph of layout/plane_runs.h): shown bold, underlined or
  // both, still one column; the writer shows a run of one style at a time.
  virtual void putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                         size_t length) = 0;
  // The fast path's text: no byte below 0x20, no 0x7F, and (in UTF-8) none
  // of 0x80 and up; readable for kKernelOverRead bytes past its end.
  virtual void putPlain(const LineSlot& slot, size_t blanks, const char* text, size_t length) = 0;
  // A numbered line's first piece: "%7lu:", blanks, then fast-path text.
  // REQUIRES: number below 10,000,000.
  virtual void putNumbered(const LineSlot& slot, uint32_t number, size_t blanks, const char* text,
                           size_t length) = 0;

  // The characters of the next line that print as '?' for want of a glyph,
  // each by which '?' of the line's pieces it is (StandIn::mark, from 0);
  // an empty list once the line is laid out. Only lines with such a
  // character are told, so a writer that shows the '?' alone ignores it.
  virtual void putStandIns(const StandIn* /*standIns*/, size_t /*count*/) {}

  // The cursor leaves a column for the next one on the same page.
  virtual void closeColumn() {}
  virtual void closePage() = 0;
  // pages: how many the document holds.
  virtual void endDocument(int32_t pages) = 0;

  // A writer may take a run of plain lines a column at a time, in one loop
  // of its own (layout/plain_pieces.h, takeColumnLines): the lines of
  // lines from slot on, at most slotsLeft pieces, numbered from lineNumber
  // when shape says so. Returns the slots taken, and moves lines and
  // lineNumber past the lines taken. Called only when takesColumns().
  virtual bool takesColumns() const { return false; }
  virtual uint32_t putColumn(const LineSlot& /*slot*/, uint32_t /*slotsLeft*/,
                             const PlainShape& /*shape*/, PlainLines& /*lines*/,
                             uint32_t& /*lineNumber*/) {
    return 0;
  }
};

}  // namespace quillpage
