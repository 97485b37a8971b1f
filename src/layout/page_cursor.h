// The page cursor: which page, column and line slot each piece of a line
// takes, for every kind of document. A page opens with the first piece for
// it, and a column (or the page) ends right after the line that fills it:
// below the bottom or past the line limit. The cursor moves; its writer
// (layout/document_writer.h) writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/byte_kernels.h"
#include "layout/document_writer.h"
#include "layout/geometry.h"
#include "layout/plain_lines.h"
#include "layout/plain_pieces.h"

namespace quillpage {

class PageCursor {
 public:
  // kernels: the byte kernels of the fast path, or null to send every line
  // the general way (tests choose). The geometry and the writer outlive
  // the cursor.
  PageCursor(const PageGeometry& geometry, DocumentWriter& writer, const ByteKernels* kernels);
  PageCursor(const PageCursor&) = delete;
  PageCursor& operator=(const PageCursor&) = delete;

  const PageGeometry& geometry() const { return geometry_; }
  const ByteKernels* kernels() const { return kernels_; }

  // A new input: its pages count from 1, and it starts on a new page.
  void beginFile(std::string_view title);
  // A piece of a line; firstPiece is false for the rest of a wrapped line.
  void emitLine(const char* text, int32_t length, bool firstPiece);
  // The same for characters written (plane << 8 | slot).
  void emitLine(const char16_t* text, int32_t length, bool firstPiece);
  // The fast path's pieces: blanks before text without a special byte; a
  // numbered line's first piece, "%7lu:" then blanks then text. REQUIRES:
  // kernels(), and number below 10,000,000.
  void emitPlainPiece(size_t blanks, const char* text, size_t length, bool firstPiece);
  void emitNumberedPiece(uint32_t number, size_t blanks, const char* text, size_t length);
  // The lines of lines while they are plain, numbered from lineNumber when
  // shape says so: a column at a time where the writer takes columns, else
  // a piece at a time. Stops before the first line that is not plain, or
  // that shape cannot use; lines and lineNumber move past those taken.
  void takePlainLines(const PlainShape& shape, PlainLines& lines, uint32_t& lineNumber);
  // Hands the writer the stand-ins of the line to come (an empty list
  // after it).
  void noteStandIns(const std::vector<StandIn>& standIns) {
    writer_.putStandIns(standIns.data(), standIns.size());
  }
  // To the top of the next column, or past the last one to a new page.
  void nextColumn();
  void endFile();
  // After endFile, for an input whose reading failed: when it made no page,
  // the writer forgets it.
  void dropFileIfBlank() {
    if (filePage_ == 1) writer_.dropFile();
  }
  // Ends the last page and the document.
  void endDocument();

 private:
  void openPage();
  void closePage();
  bool pastColumn() const {
    return at_.y < geometry_.bottomY ||
           (geometry_.linesPerColumn > 0 && at_.line >= geometry_.linesPerColumn);
  }
  // Down count lines, none of which but the last may fill the column.
  void linesTaken(int32_t count);
  // The mark of a continued piece, before the piece.
  void putContinued(bool firstPiece);
  template <typename Char>
  void emitPiece(const Char* text, int32_t length, bool firstPiece);

  const PageGeometry& geometry_;
  DocumentWriter& writer_;
  const ByteKernels* kernels_;
  bool columnRuns_;  // the writer takes plain lines a column at a time
  LineSlot at_;      // where the next piece goes, once a page is open
  bool pageOpen_ = false;
  int32_t filePage_ = 1;
  int32_t documentPage_ = 1;
};

}  // namespace quillpage
