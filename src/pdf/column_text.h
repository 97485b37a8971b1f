// A column's run of plain lines in the PDF page content, in one loop
// (layout/plain_pieces.h, takeColumnLines): each line's move from the
// line before, its blanks and its text written as PageContent writes them
// one piece at a time, with the write position and the line start held
// here rather than in the page, so that a line costs little more than its
// bytes. The run takes up where the page's text stands
// (PageContent::readyForLines) and hands it back in finish().
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/byte_kernels.h"
#include "core/literal.h"
#include "core/output_sink.h"
#include "core/word_bytes.h"
#include "layout/line_number.h"
#include "pdf/pdf_content.h"

namespace quillpage {

// A printable ASCII character but the blank: one a span of blanks may end
// with, its text then ASCII as the span's glyphs are.
template <typename Char>
bool endsSpan(Char c) {
  auto code = static_cast<std::make_unsigned_t<Char>>(c);
  return code > 0x20 && code < 0x7F;
}

// A piece's trailing blanks show nothing and copy out as nothing.
template <typename Char>
size_t withoutTrailingBlanks(const Char* text, size_t length) {
  while (length > 0 && text[length - 1] == Char(' ')) --length;
  return length;
}

class ColumnText {
 public:
  // Blanks of a span stored at once, whatever their count below it.
  static constexpr size_t kStoredBlanks = 32;

  // y: the baseline of the first of slots left; mark: the text of a
  // continuation mark ("[...]TJ "); line: room for a numbered line's first
  // piece, lineChars and kKernelOverRead bytes.
  // REQUIRES: content.readyForLines(the body face, its size, the column's x, y).
  ColumnText(PageContent& content, const ByteKernels& kernels, int32_t y,
             int32_t pitch, uint32_t slots, size_t lineChars, std::string_view mark,
             LineNumberDigits& numbers, char* line)
      : content_(content),
        kernels_(kernels),
        numbers_(numbers),
        line_(line),
        mark_(mark),
        slots_(slots),
        left_(slots),
        pitch_(pitch),
        slotY_(y),
        lineY_(content.lineY()),
        down_((int64_t{content.lineY()} - y) / pitch),
        moveWaits_(content.lineMoveWaits()),
        // A move and a mark; then each of the piece's characters, twice
        // escaped at most, and a span of some 40 bytes for every third.
        room_(64 + mark.size() + 2 * plainLiteralRoom(lineChars) + 16 * lineChars +
              2 * kStoredBlanks) {
    reserve();
  }
  ColumnText(const ColumnText&) = delete;
  ColumnText& operator=(const ColumnText&) = delete;

  bool full() const { return left_ == 0; }
  bool fits(uint64_t count) const { return count <= left_; }
  uint32_t taken() const { return slots_ - left_; }

  // A piece of blanks then text without a special byte, as
  // PdfWriter::putPlain writes it, after its continuation mark.
  void putPiece(size_t blanks, const char* text, size_t length, bool continued) {
    size_t spaces = leadingSpaces(text, length);
    if (spaces < length) {
      makeRoom();
      moveHere();
      if (continued) {
        if (moveWaits_) p_ = put(p_, "T* ");
        moveWaits_ = false;
        p_ = put(p_, mark_);
      }
      text += spaces;
      putLine(blanks + spaces, text, withoutTrailingBlanks(text, length - spaces));
    }
    nextSlot();
  }

  // A numbered line's first piece, "%7lu:" then blanks then text, as
  // PdfWriter::putNumbered writes it: the prefix's blanks lead, its digits
  // and colon begin the text. REQUIRES: number below 10,000,000.
  void putNumbered(uint32_t number, size_t blanks, const char* text, size_t length) {
    makeRoom();
    moveHere();
    size_t leading;
    char* end = numbers_.put(line_, number, leading);
    size_t used = static_cast<size_t>(end - line_);
    std::memset(end, ' ', blanks);
    std::memcpy(end + blanks, text, length);
    std::memset(end + blanks + length, ' ', kKernelOverRead);
    putLine(leading, line_, withoutTrailingBlanks(line_, used + blanks + length));
    nextSlot();
  }

  void finish() {
    content_.commit(p_);
    content_.setLineStart(lineY_, moveWaits_);
  }

 private:
  static char* put(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }

  void nextSlot() {
    ++down_;
    slotY_ -= pitch_;
    --left_;
  }

  // The line start to this slot, as PageContent::moveTo: T* for a few
  // leadings down (the last of them left for the text's '), else a Td.
  void moveHere() {
    if (moveWaits_) p_ = put(p_, "T* ");
    moveWaits_ = false;
    if (down_ > 0 && down_ <= PageContent::kMostLineMoves) [[likely]] {
      for (int64_t moves = down_; moves > 1; --moves) p_ = put(p_, "T* ");
      moveWaits_ = true;
    } else {
      p_ = put(p_, "0 ");
      p_ = formatDecimal(p_, int64_t{slotY_} - lineY_);
      p_ = put(p_, " Td ");
    }
    lineY_ = slotY_;
    down_ = 0;
  }

  // The operator after a string: ' takes a waiting move.
  void endShow() {
    static constexpr char kEnds[2][4] = {{' ', 'T', 'j', '\n'}, {' ', '\'', '\n', ' '}};
    std::memcpy(p_, kEnds[moveWaits_], 4);
    p_ += 4 - static_cast<size_t>(moveWaits_);
    moveWaits_ = false;
  }

  // The literal of text, shown.
  void showPlain(const char* text, size_t length) {
    *p_++ = '(';
    p_ = kernels_.escapeCopy(p_, text, length);
    *p_++ = ')';
    endShow();
  }

  // As PageContent::showLine: blanks in spans of their own, the text
  // between them shown as it stands.
  void putLine(size_t blanks, const char* text, size_t length) {
    size_t at = blanks > 0 ? putBlankRun(blanks, text, length) : 0;
    while (at < length) {
      size_t run = at + kernels_.blankPair(text + at, length - at);
      if (run > at) showPlain(text + at, run - at);
      if (run == length) return;
      size_t end = run;
      while (end < length && text[end] == ' ') ++end;
      at = end + putBlankRun(end - run, text + end, length - end);
    }
  }

  // A run of count blanks, with the character after a lone one, marked
  // with themselves as their text (PageContent::showBlankRun). Returns 1
  // when the next character was shown, else 0.
  size_t putBlankRun(size_t count, const char* next, size_t nextLength) {
    bool withNext = count == 1 && nextLength > 0 && endsSpan(next[0]);
    p_ = put(p_, "/Span<</ActualText");
    p_ = putSpanText(p_, count, withNext ? next : nullptr);
    p_ = put(p_, ">>BDC");
    p_ = putSpanText(p_, count, withNext ? next : nullptr);
    endShow();
    p_ = put(p_, "EMC ");
    return withNext ? 1 : 0;
  }

  // "(", count blanks, the character at next unless null, ")".
  static char* putSpanText(char* p, size_t count, const char* next) {
    *p++ = '(';
    if (count <= kStoredBlanks) [[likely]] {
      std::memset(p, ' ', kStoredBlanks);  // a constant count: a few stores, not a call
    } else {
      std::memset(p, ' ', count);
    }
    p += count;
    if (next != nullptr) {
      if (isQuoted(*next)) *p++ = '\\';
      *p++ = *next;
    }
    *p++ = ')';
    return p;
  }

  void makeRoom() {
    if (p_ > last_) [[unlikely]] {
      content_.commit(p_);
      reserve();
    }
  }

  void reserve() {
    char* end;
    p_ = content_.reserveAll(room_, end);
    last_ = end - room_;
  }

  PageContent& content_;
  const ByteKernels& kernels_;
  LineNumberDigits& numbers_;
  char* line_;
  std::string_view mark_;
  uint32_t slots_;
  uint32_t left_;
  int32_t pitch_;
  int32_t slotY_;     // the baseline of the next slot
  int32_t lineY_;     // of the line start
  int64_t down_;      // leadings from the line start to the next slot
  bool moveWaits_;    // a move one leading down waits for the next string
  size_t room_;       // what a piece may take at most
  char* p_ = nullptr;
  char* last_ = nullptr;
};

}  // namespace quillpage
