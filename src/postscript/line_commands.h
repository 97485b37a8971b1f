// The fast path's line commands, inline so that the formatter's loop takes
// a column of lines in one pass (ColumnLines): each line's slot " Y X"
// copied from the table the page writer made, its line end from a table,
// its text through the byte kernel. The page writer writes the same bytes
// for the lines that go one at a time.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_kernels.h"
#include "core/output_sink.h"
#include "core/word_bytes.h"
#include "layout/geometry.h"
#include "layout/page_cursor.h"

namespace quillpage {

void nextColumn(OutputSink& out, LayoutState& layout);

// " N L\n" for a line with leading blanks, else " T\n". Counts below 64
// are copied from a table, eight bytes at once with the length in the last:
// a branch on the count would be mispredicted on indented text.
inline constexpr size_t kTabledBlanks = 64;

constexpr std::array<std::array<char, 8>, kTabledBlanks> makeLineEnds() {
  std::array<std::array<char, 8>, kTabledBlanks> ends{};
  ends[0] = {' ', 'T', '\n', 0, 0, 0, 0, 3};
  for (size_t n = 1; n < kTabledBlanks; ++n) {
    size_t at = 0;
    ends[n][at++] = ' ';
    if (n >= 10) ends[n][at++] = static_cast<char>('0' + n / 10);
    ends[n][at++] = static_cast<char>('0' + n % 10);
    for (char c : {' ', 'L', '\n'}) ends[n][at++] = c;
    ends[n][7] = static_cast<char>(at);
  }
  return ends;
}

inline constexpr auto kLineEnds = makeLineEnds();

// Stores eight bytes at p. REQUIRES: blanks below kTabledBlanks.
inline char* putTabledLineEnd(char* p, size_t blanks) {
  std::memcpy(p, kLineEnds[blanks].data(), 8);
  return p + kLineEnds[blanks][7];
}

// " N L\n" for any count (page_writer.cc).
char* putFormattedLineEnd(char* p, size_t blanks);

// " N L\n" for a line with leading blanks, else " T\n"; stores at least
// eight bytes at p.
inline char* putLineEnd(char* p, size_t blanks) {
  if (blanks < kTabledBlanks) [[likely]]
    return putTabledLineEnd(p, blanks);
  return putFormattedLineEnd(p, blanks);
}

// The cursor's slot, " Y X" with its length in the last byte, once the page
// is open and the slots made (page_writer.cc); else null. An open page's
// column is always below the column count.
inline const std::array<char, 24>* madeSlot(const LayoutState& layout) {
  auto line = static_cast<uint32_t>(layout.columnLine - 1);
  auto perColumn = static_cast<uint32_t>(layout.slotsPerColumn);
  if (!layout.pageOpen || line >= perColumn) return nullptr;
  return &layout.slotPositions[static_cast<size_t>(layout.column) * perColumn + line];
}

// Copies the slot whole (its length byte is overwritten by what follows).
inline char* putSlot(char* p, const std::array<char, 24>& slot) {
  auto length = static_cast<size_t>(slot[23]);
  std::memcpy(p, slot.data(), slot.size());
  return p + length;
}

// "Y X K ": the slot without its leading blank, the mark of a continued
// line.
inline char* putContinuation(char* p, const std::array<char, 24>& slot) {
  auto length = static_cast<size_t>(slot[23]) - 1;
  std::memcpy(p, slot.data() + 1, slot.size() - 1);
  std::memcpy(p + length, " K ", 3);
  return p + length + 3;
}

// Moves down one line after a piece, to the next column when this one is full.
inline void advanceLine(OutputSink& out, LayoutState& layout) {
  if (lineTaken(layout)) [[unlikely]]
    nextColumn(out, layout);
}

// Room for a continuation mark, the parentheses, a slot and a line end (of
// any count) besides the text; and for a line number and 32 blanks after it.
inline constexpr size_t kPlainCommandRoom = 26 + 2 + 24 + 24;
inline constexpr size_t kNumberRoom = 8 + 32;

// The decimal digits of number, at most seven, stored as eight bytes at p.
inline char* putLineNumber(char* p, LayoutState& layout, uint32_t number) {
  std::array<char, 8>& digits = layout.numberDigits;
  if (number == layout.numberValue + 1 && layout.numberLength > 0) {
    size_t at = layout.numberLength;
    while (at > 0 && digits[at - 1] == '9') digits[--at] = '0';
    if (at > 0) {
      ++digits[at - 1];
    } else {  // 9, 99, ... became 10, 100, ...
      digits[layout.numberLength++] = '0';
      digits[0] = '1';
    }
  } else {
    char text[20];
    layout.numberLength = static_cast<size_t>(formatDecimal(text, number) - text);
    std::memcpy(digits.data(), text, digits.size());
  }
  layout.numberValue = number;
  std::memcpy(p, digits.data(), digits.size());
  return p + layout.numberLength;
}

// A numbered line's first literal, "(%7lu:" then blanks then the text
// escaped by escapeCopy, then ")"; leading is set to the blanks of "%7lu:".
// REQUIRES: number below 10,000,000, room for 2 * length + blanks +
// kEscapeSlack + kNumberRoom + 2 bytes.
inline char* putNumberedLiteral(char* p, LayoutState& layout, uint32_t number, size_t blanks,
                                const char* text, size_t length,
                                char* (*escapeCopy)(char*, const char*, size_t), size_t& leading) {
  *p++ = '(';
  char* digits = p;
  p = putLineNumber(p, layout, number);
  leading = 7 - static_cast<size_t>(p - digits);
  *p++ = ':';
  if (blanks <= 32) [[likely]] {
    std::memset(p, ' ', 32);  // a constant count: two stores, not a call
  } else {
    std::memset(p, ' ', blanks);
  }
  p = escapeCopy(p + blanks, text, length);
  *p++ = ')';
  return p;
}

// The plain lines of one column, written with the cursor and the output
// position held here rather than in the layout and the output stream, so
// that a line costs no more than its bytes: its slot is the next of the
// table, and the column ends when the slots do. finish() hands both back.
// The table holds no more slots than the column takes lines, so only the
// last line can fill the column.
class ColumnLines {
 public:
  // REQUIRES: madeSlot(layout) is not null.
  ColumnLines(OutputSink& out, LayoutState& layout)
      : out_(out),
        layout_(layout),
        escapeCopy_(layout.kernels->escapeCopy),
        slot_(madeSlot(layout)),
        slots_(static_cast<uint32_t>(layout.slotsPerColumn - (layout.columnLine - 1))),
        left_(slots_),
        room_(2 * size_t{layout.lineChars} + kEscapeSlack + kPlainCommandRoom + kNumberRoom) {
    reserve();
  }
  ColumnLines(const ColumnLines&) = delete;
  ColumnLines& operator=(const ColumnLines&) = delete;

  bool full() const { return left_ == 0; }
  // Whether the column still has a slot for each of count pieces.
  bool fits(uint64_t count) const { return count <= left_; }
  uint32_t taken() const { return slots_ - left_; }  // slots, one a piece

  // A piece of blanks then text without a special byte, as emitPlainPiece
  // writes it. REQUIRES: a slot left (fits), blanks and length together at
  // most lineChars.
  void putPiece(size_t blanks, const char* text, size_t length, bool continued) {
    size_t spaces = leadingSpaces(text, length);
    size_t lead = blanks + spaces;
    if (spaces < length) {
      makeRoom();
      if (continued) p_ = putContinuation(p_, *slot_);
      *p_++ = '(';
      p_ = escapeCopy_(p_, text + spaces, length - spaces);
      *p_++ = ')';
      p_ = putSlot(p_, *slot_);
      p_ = putLineEnd(p_, lead);
    }
    ++slot_;
    --left_;
  }

  // A numbered line's first piece, "%7lu:" then blanks then text, as
  // emitNumberedPiece writes it. REQUIRES: as putPiece, the prefix counted
  // in lineChars; number below 10,000,000.
  void putNumbered(uint32_t number, size_t blanks, const char* text, size_t length) {
    makeRoom();
    size_t leading;
    p_ = putNumberedLiteral(p_, layout_, number, blanks, text, length, escapeCopy_, leading);
    p_ = putTabledLineEnd(putSlot(p_, *slot_), leading);
    ++slot_;
    --left_;
  }

  // Commits the output and moves the cursor down the lines taken, to the
  // next column when they filled this one.
  void finish() {
    out_.commit(p_);
    if (taken() > 0 && linesTaken(layout_, static_cast<int32_t>(taken())))
      nextColumn(out_, layout_);
  }

 private:
  void makeRoom() {
    if (p_ > last_) [[unlikely]] {
      out_.commit(p_);
      reserve();
    }
  }

  // Room for room_ bytes from p_, and the last place a line may start.
  void reserve() {
    char* end;
    p_ = out_.reserveAll(room_, end);
    last_ = end - room_;
  }

  OutputSink& out_;
  LayoutState& layout_;
  char* (*escapeCopy_)(char*, const char*, size_t);
  const std::array<char, 24>* slot_;
  uint32_t slots_;  // slots of the column from the cursor's down
  uint32_t left_;   // of those, the ones not yet taken
  size_t room_;     // what a line may take at most
  char* p_ = nullptr;
  char* last_ = nullptr;
};

}  // namespace quillpage
