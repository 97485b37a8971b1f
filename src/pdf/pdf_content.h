// One page's content stream as it is made: text operators for the body and
// the page furniture, held in one buffer until the page ends, when it is
// compressed whole. A page holds at most its columns' lines, so the buffer
// stays small. Positions are in hundredths of a point, as in the
// layout; the page's first operator scales them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/byte_kernels.h"
#include "core/literal.h"
#include "core/unset_bytes.h"
#include "pdf/pdf_fonts.h"

namespace quillpage {

class PageContent {
 public:
  explicit PageContent(PdfFonts& fonts) : fonts_(fonts) {}

  void clear();
  std::string_view bytes() const { return {buffer_.data(), used_}; }

  // Operators written as they stand.
  void raw(std::string_view text);
  void number(int64_t value);

  // BT and ET; BT sets the line start back to the origin.
  void beginText();
  void endText();
  // TL: the distance from one line to the next.
  void setLeading(int32_t leading);
  // Moves the line start to (x, y): with Td, or, when that is a few
  // leadings straight down, with T* for all but the last, which the next
  // text takes with ' (T* and Tj in one).
  void moveTo(int32_t x, int32_t y);
  // Empty lines between: a T* is shorter than a Td up to a few of them.
  static constexpr int64_t kMostLineMoves = 4;
  // Tf, only when the face, plane or size changes.
  void setFont(int face, int plane, int32_t size);

  // Shows bytes as slots of plane 0, or glyphs written (plane << 8 | slot)
  // as runs in their planes' fonts: ASCII stays in the plane of the run it
  // falls in, as the PostScript page writer cuts its runs.
  // plain, when given, escapes text that holds no special byte (the fast
  // path's pieces, which may be read past their end).
  void show(int face, int32_t size, const char* text, size_t length,
            const ByteKernels* plain = nullptr);
  void show(int face, int32_t size, const char16_t* glyphs, size_t length);

  // Width in hundredths of a point.
  // A line of the body: blanks, then the text, all inside the strings, so
  // that a reader copies the line as it stands. A reader that makes words
  // of the glyphs drops the blanks that begin a line and merges a run of
  // them within it, so those runs are marked with their own text
  // (/ActualText), with the character after them: it drops a blank that is
  // all the text a span has, too.
  void showLine(int face, int32_t size, size_t blanks, const char* text, size_t length,
                const ByteKernels* plain = nullptr);
  void showLine(int face, int32_t size, size_t blanks, const char16_t* glyphs, size_t length);
  // The '?' printed for a character without a glyph, from the face's
  // stand-in font, whose map copies it out as the character; wide: over
  // the blank after it too. After the blanks that begin the line, when it
  // begins with them, which a reader would drop alone: those and the '?'
  // are marked with their text (/ActualText).
  void showStandIn(int face, int32_t size, size_t blanks, char32_t character, bool wide);

  // A mark (the "+" of a continued line) columns characters left of the
  // line start, the text position back at the line start after it.
  void showMark(int face, int32_t size, char mark, int32_t columns);
  // What showMark writes after the font: "[back(mark)forth]TJ ".
  std::string markText(int face, char mark, int32_t columns);

  // Width in hundredths of a point.
  int64_t width(int face, int32_t size, const char16_t* glyphs, size_t length);

  // For the column run (pdf/column_text.h), which writes a column's plain
  // lines itself with the write position and the line start in its own
  // variables, and hands them back when it ends.
  // Whether the text shows in face's plane 0 at size already, one leading
  // a line, and the line start is at x, a whole number of leadings above y:
  // what the run takes up from.
  bool readyForLines(int face, int32_t size, int32_t x, int32_t y) const;
  int32_t lineY() const { return lineY_; }
  bool lineMoveWaits() const { return nextLine_; }
  void setLineStart(int32_t y, bool moveWaits) {
    lineY_ = y;
    nextLine_ = moveWaits;
  }
  // Room for at least room bytes at the returned place, up to end.
  char* reserveAll(size_t room, char*& end) {
    char* p = reserve(room);
    end = buffer_.data() + buffer_.size();
    return p;
  }
  void commit(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

 private:
  char* reserve(size_t length);
  // Tf of the font named, noted as the face's plane (below -1: a stand-in font).
  void selectFont(std::string_view name, int face, int plane, int32_t size);
  // The operator that shows a string: ' when a move waits for it, else Tj.
  void endShow(char* p);
  template <typename Char>
  void showLineOf(int face, int32_t size, size_t blanks, const Char* text, size_t length,
                  const ByteKernels* plain);
  // count blanks and, when it may end a span, the character next: in a
  // span whose text they are. Returns 1 when next was shown, else 0.
  template <typename Char>
  size_t showBlankRun(int face, int32_t size, size_t count, const Char* next, size_t nextLength);

  PdfFonts& fonts_;
  UnsetBytes buffer_ = UnsetBytes(64 * 1024);  // written before it is read
  size_t used_ = 0;
  int32_t lineX_ = 0;
  int32_t lineY_ = 0;
  int32_t leading_ = 0;    // 0: not set on this page
  bool nextLine_ = false;  // a move one leading down waits for the next show
  int face_ = -1;
  int plane_ = -1;  // below -1: stand-in font -2 - plane_
  int32_t size_ = 0;
  std::string span_;  // the text of a span of blanks
};

}  // namespace quillpage
