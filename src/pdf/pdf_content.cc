/*
 * Formats PDF text operators straight into a buffer: reserve gives a place to write, and commit
 * counts in what was written up to the pointer it is handed. The line start, leading, face, plane
 * and size mirror what a reader of the stream would hold, so an operator that changes nothing can
 * be left out. A move can stay pending in nextLine_ until the next string takes it. Whatever is
 * written through raw alone leaves this mirror untouched, so text, moves and fonts have to go
 * through their own methods.
 */
#include "pdf/pdf_content.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/literal.h"
#include "core/output_sink.h"
#include "core/word_bytes.h"
#include "layout/plane_runs.h"
#include "pdf/column_text.h"

namespace quillpage {

// Each page's stream starts with no font and no leading set, so both are forgotten here and the
// first setFont writes a Tf again. The buffer keeps its size for the next page.
void PageContent::clear() {
  used_ = 0;
  lineX_ = lineY_ = 0;
  leading_ = 0;
  nextLine_ = false;
  face_ = plane_ = -1;
  size_ = 0;
}

// Growing to twice the size plus length leaves at least length bytes free however full the buffer
// was. The pointer holds only until the next reserve, which may move the buffer.
char* PageContent::reserve(size_t length) {
  if (buffer_.size() - used_ < length) buffer_.resize(2 * buffer_.size() + length);
  return buffer_.data() + used_;
}

void PageContent::raw(std::string_view text) { commit(putText(reserve(text.size()), text)); }

void PageContent::number(int64_t value) { commit(formatDecimal(reserve(kDecimalRoom), value)); }

// BT resets the text position but not the font or leading, so those stay as noted.
void PageContent::beginText() {
  raw("BT\n");
  lineX_ = lineY_ = 0;
  nextLine_ = false;
}

void PageContent::endText() {
  nextLine_ = false;  // a move that nothing is shown after is no move
  raw("ET\n");
}

void PageContent::setLeading(int32_t leading) {
  number(leading);
  raw(" TL\n");
  leading_ = leading;
}

void PageContent::moveTo(int32_t x, int32_t y) {
  // lineY_ already counts the waiting move, so it must be written before a new offset is taken
  // from there.
  if (nextLine_) raw("T* ");  // a move that nothing was shown after
  nextLine_ = false;
  // In 64 bits, as the difference of two 32-bit positions may not fit in 32.
  int64_t down = int64_t{lineY_} - y;
  // With a leading of 1000, going from y 70000 to 67000 is three moves: two T* are written and the
  // third waits. Testing leading_ first also keeps the remainder from dividing by zero.
  if (leading_ > 0 && x == lineX_ && down > 0 && down % leading_ == 0 &&
      down / leading_ <= kMostLineMoves) {
    for (int64_t moves = down / leading_; moves > 1; --moves) raw("T* ");
    nextLine_ = true;  // the next show moves down with '
    lineY_ = y;
    return;
  }
  char* p = reserve(2 * kDecimalRoom + 5);  // "X Y Td "
  // Td counts from the current line start, not from the origin.
  p = formatDecimal(p, int64_t{x} - lineX_);
  *p++ = ' ';
  p = formatDecimal(p, int64_t{y} - lineY_);
  commit(putText(p, " Td "));
  lineX_ = x;
  lineY_ = y;
}

void PageContent::setFont(int face, int plane, int32_t size) {
  if (face == face_ && plane == plane_ && size == size_) return;
  fonts_.use(face, plane);
  selectFont(fontResourceName(face, plane), face, plane, size);
}

void PageContent::selectFont(std::string_view name, int face, int plane, int32_t size) {
  raw(name);
  raw(" ");
  number(size);
  raw(" Tf ");
  face_ = face;
  plane_ = plane;
  size_ = size;
}

void PageContent::show(int face, int32_t size, const char* text, size_t length,
                       const ByteKernels* plain) {
  // Must come before reserve: a Tf goes into the same buffer, at the place p would point to.
  setFont(face, 0, size);
  char* p;
  if (plain != nullptr) {
    p = reserve(plainLiteralRoom(length) + 4);  // and the operator
    *p++ = '(';
    p = plain->escapeCopy(p, text, length);
    *p++ = ')';
  } else {
    p = putLiteral(reserve(literalRoom(length) + 4), text, length);
  }
  endShow(p);
}

// Either operator fits the four bytes the callers add to their room. Clearing the flag makes a
// second string on the line use Tj and stay on that line.
void PageContent::endShow(char* p) {
  commit(putText(p, nextLine_ ? " '\n" : " Tj\n"));
  nextLine_ = false;
}

void PageContent::show(int face, int32_t size, const char16_t* glyphs, size_t length) {
  for (size_t start = 0; start < length;) {
    int plane = 0;
    size_t end = runEnd(glyphs, start, length, plane);
    setFont(face, plane, size);
    // Tells PdfFonts which slots to embed and map. The byte version needs no such call, as plane 0
    // is not subset.
    fonts_.shown(face, plane, glyphs + start, end - start);
    char* p = reserve(literalRoom(end - start) + 4);
    *p++ = '(';
    // The font carries the plane, so only the slot is written: 0x0241 becomes byte 0x41 in plane
    // 2's font.
    for (size_t i = start; i < end; ++i) p = putEscaped(p, static_cast<char>(glyphs[i] & 0xff));
    *p++ = ')';
    endShow(p);
    start = end;
  }
}

namespace {

// Where the next run of two blanks or more starts, from at on; length
// when none does. Bytes eight at a time: most lines have none.
size_t nextBlankRun(const char* text, size_t at, size_t length) {
  // The second load starts one byte later and reads up to at + 9. Steps of eight still find a pair
  // that straddles two words, as its first blank lies in the earlier one.
  for (; at + 9 <= length; at += 8) {
    uint64_t pairs = bytesEqual(loadWord(text + at), ' ') & bytesEqual(loadWord(text + at + 1), ' ');
    if (pairs != 0) return at + static_cast<size_t>(std::countr_zero(pairs)) / 8;
  }
  for (; at + 1 < length; ++at) {
    if (text[at] == ' ' && text[at + 1] == ' ') return at;
  }
  return length;
}

size_t nextBlankRun(const char16_t* glyphs, size_t at, size_t length) {
  for (; at + 1 < length; ++at) {
    if (glyphs[at] == u' ' && glyphs[at + 1] == u' ') return at;
  }
  return length;
}

}  // namespace

void PageContent::showLine(int face, int32_t size, size_t blanks, const char* text, size_t length,
                           const ByteKernels* plain) {
  showLineOf(face, size, blanks, text, length, plain);
}

void PageContent::showLine(int face, int32_t size, size_t blanks, const char16_t* glyphs,
                           size_t length) {
  showLineOf(face, size, blanks, glyphs, length, nullptr);
}

template <typename Char>
void PageContent::showLineOf(int face, int32_t size, size_t blanks, const Char* text,
                             size_t length, const ByteKernels* plain) {
  // Only these leading blanks can number just one, the case in which the span may take the first
  // character too; the text then goes on at index 1.
  size_t at = blanks > 0 ? showBlankRun(face, size, blanks, text, length) : 0;
  while (at < length) {
    size_t run = nextBlankRun(text, at, length);
    if (run > at) {
      if constexpr (sizeof(Char) == 1) {
        show(face, size, text + at, run - at, plain);
      } else {
        show(face, size, text + at, run - at);
      }
    }
    if (run == length) return;
    size_t end = run;
    while (end < length && text[end] == Char(' ')) ++end;
    at = end + showBlankRun(face, size, end - run, text + end, length - end);
  }
}

template <typename Char>
size_t PageContent::showBlankRun(int face, int32_t size, size_t count, const Char* next,
                                 size_t nextLength) {
  // A reader drops one blank alone, as the blanks between words: the
  // character after it joins its span.
  bool withNext = count == 1 && nextLength > 0 && endsSpan(next[0]);
  span_.assign(count, ' ');
  if (withNext) span_ += static_cast<char>(next[0]);
  setFont(face, 0, size);  // the span holds the glyphs alone
  raw("/Span<</ActualText");
  commit(putLiteral(reserve(literalRoom(span_.size())), span_.data(), span_.size()));
  raw(">>BDC");
  // The font is already selected, so no Tf falls inside the span, though a waiting move is taken
  // here.
  show(face, size, span_.data(), span_.size());
  raw("EMC ");
  return withNext ? 1 : 0;
}

// Unlike moveTo, this accepts a distance of zero, the line start being at y already.
bool PageContent::readyForLines(int face, int32_t size, int32_t x, int32_t y) const {
  int64_t down = int64_t{lineY_} - y;
  return face == face_ && plane_ == 0 && size == size_ && leading_ > 0 && x == lineX_ &&
         down >= 0 && down % leading_ == 0;
}

void PageContent::showStandIn(int face, int32_t size, size_t blanks, char32_t character,
                              bool wide) {
  if (blanks > 0) {
    setFont(face, 0, size);
    // FEFF marks the text as UTF-16: two blanks before U+2603 give FEFF002000202603.
    raw("/Span<</ActualText<FEFF");
    for (size_t i = 0; i < blanks; ++i) raw("0020");
    raw(hexUnits(character));
    raw(">>>BDC");
    span_.assign(blanks, ' ');
    show(face, size, span_.data(), span_.size());
  }
  StandInCode code = fonts_.standIn(face, character, wide);
  // Font 0 becomes -2 and font 3 becomes -5, which leaves -1 to mean that no font is set.
  int key = -2 - static_cast<int>(code.font);
  if (face != face_ || key != plane_ || size != size_) {
    selectFont(standInResourceName(face, code.font), face, key, size);
  }
  // Four characters of hex string and at most four of operator.
  endShow(putText(reserve(8), hexSlot(code.code)));
  if (blanks > 0) raw("EMC ");
}

void PageContent::showMark(int face, int32_t size, char mark, int32_t columns) {
  // TJ cannot move down as ' does, so a waiting move is written out first.
  if (nextLine_) raw("T* ");
  nextLine_ = false;
  setFont(face, 0, size);
  raw(markText(face, mark, columns));
}

std::string PageContent::markText(int face, char mark, int32_t columns) {
  // Numbers in TJ move left when positive. Two columns back with a mark 600 wide gives
  // [1200(+)-600]: left 1200, right 600 by the mark, right 600 again.
  int64_t back = int64_t{columns} * 600;  // thousandths of the size: Courier's width
  std::string text(2 * kDecimalRoom + literalRoom(1) + 8, '\0');
  char* p = text.data();
  *p++ = '[';
  p = formatDecimal(p, back);
  p = putLiteral(p, &mark, 1);
  p = formatDecimal(p, fonts_.width(face, 0, static_cast<uint8_t>(mark)) - back);
  p = putText(p, "]TJ ");
  text.resize(static_cast<size_t>(p - text.data()));
  return text;
}

int64_t PageContent::width(int face, int32_t size, const char16_t* glyphs, size_t length) {
  int64_t thousandths = 0;
  for (size_t i = 0; i < length; ++i) {
    thousandths += fonts_.width(face, planeOf(glyphs[i]), static_cast<uint8_t>(glyphs[i] & 0xff));
  }
  // Divided once after the sum, so glyphs do not each lose a fraction.
  return thousandths * size / 1000;
}

}  // namespace quillpage
