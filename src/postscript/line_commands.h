// The line commands, inline so that the column run takes a column of
// lines in one pass (ColumnLines): each line's slot " Y X" copied from the
// table the PostScript writer made, its line end from a table, its text
// through the byte kernel. The writer writes the same bytes for the lines
// that go one at a time.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_kernels.h"
#include "core/output_sink.h"
#include "core/word_bytes.h"
#include "layout/line_number.h"

namespace quillpage {

// " Y X" of a line slot with its length in the last byte.
using SlotText = std::array<char, 24>;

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

// " N L\n" for any count (postscript_writer.cc).
char* putFormattedLineEnd(char* p, size_t blanks);

// " N L\n" for a line with leading blanks, else " T\n"; stores at least
// eight bytes at p.
inline char* putLineEnd(char* p, size_t blanks) {
  if (blanks < kTabledBlanks) [[likely]]
    return putTabledLineEnd(p, blanks);
  return putFormattedLineEnd(p, blanks);
}

// Copies the slot whole (its length byte is overwritten by what follows).
inline char* putSlot(char* p, const SlotText& slot) {
  auto length = static_cast<size_t>(slot[23]);
  std::memcpy(p, slot.data(), slot.size());
  return p + length;
}

// "Y X K ": the slot without its leading blank, the mark of a continued
// line.
inline char* putContinuation(char* p, const SlotText& slot) {
  auto length = static_cast<size_t>(slot[23]) - 1;
  std::memcpy(p, slot.data() + 1, slot.size() - 1);
  std::memcpy(p + length, " K ", 3);
  return p + length + 3;
}

// The room of a line command besides its literal: a slot, stored whole,
// and a line end of any count (at most 24 bytes).
inline constexpr size_t kLineEndRoom = sizeof(SlotText) + 24;
// The mark "Y X K ": a slot, stored whole, and " K ".
inline constexpr size_t kContinuationRoom = sizeof(SlotText) + 3;

// The room of a numbered line's first literal: the prefix, stored as eight
// bytes, its blanks (32 stored at the least) and the text.
inline size_t numberedLiteralRoom(size_t blanks, size_t length) {
  return plainLiteralRoom(length) + kLinePrefixLength + std::max<size_t>(blanks, 32);
}

// A numbered line's first literal, "(%7lu:" then blanks then the text
// escaped by escapeCopy, then ")"; leading is set to the blanks of "%7lu:".
// REQUIRES: number below 10,000,000, numberedLiteralRoom(blanks, length).
inline char* putNumberedLiteral(char* p, LineNumberDigits& numbers, uint32_t number, size_t blanks,
                                const char* text, size_t length,
                                char* (*escapeCopy)(char*, const char*, size_t), size_t& leading) {
  *p++ = '(';
  p = numbers.put(p, number, leading);
  if (blanks <= 32) [[likely]] {
    std::memset(p, ' ', 32);  // a constant count: two stores, not a call
  } else {
    std::memset(p, ' ', blanks);
  }
  p = escapeCopy(p + blanks, text, length);
  *p++ = ')';
  return p;
}

// The plain lines of one column, written with the output position held
// here rather than in the output stream, so that a line costs no more
// than its bytes: its slot is the next of the table, and the column ends
// when the slots do. finish() hands the output back; the page cursor
// moves down the slots taken. The table holds no more slots than the
// column takes lines, so only the last line can fill the column.
class ColumnLines {
 public:
  // slot: the first of slots left in the column's table.
  ColumnLines(OutputSink& out, char* (*escapeCopy)(char*, const char*, size_t),
              const SlotText* slot, uint32_t slots, size_t lineChars, LineNumberDigits& numbers)
      : out_(out),
        escapeCopy_(escapeCopy),
        numbers_(numbers),
        slot_(slot),
        slots_(slots),
        left_(slots),
        room_(kContinuationRoom + numberedLiteralRoom(lineChars, lineChars) + kLineEndRoom) {
    reserve();
  }
  ColumnLines(const ColumnLines&) = delete;
  ColumnLines& operator=(const ColumnLines&) = delete;

  bool full() const { return left_ == 0; }
  // Whether the column still has a slot for each of count pieces.
  bool fits(uint64_t count) const { return count <= left_; }
  uint32_t taken() const { return slots_ - left_; }  // slots, one a piece

  // A piece of blanks then text without a special byte, as putPlain writes
  // it. REQUIRES: a slot left (fits), blanks and length together at most
  // lineChars.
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
  // putNumbered writes it. REQUIRES: as putPiece, the prefix counted in
  // lineChars; number below 10,000,000.
  void putNumbered(uint32_t number, size_t blanks, const char* text, size_t length) {
    makeRoom();
    size_t leading;
    p_ = putNumberedLiteral(p_, numbers_, number, blanks, text, length, escapeCopy_, leading);
    p_ = putTabledLineEnd(putSlot(p_, *slot_), leading);
    ++slot_;
    --left_;
  }

  void finish() { out_.commit(p_); }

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
  char* (*escapeCopy_)(char*, const char*, size_t);
  LineNumberDigits& numbers_;
  const SlotText* slot_;
  uint32_t slots_;  // slots of the column from the cursor's down
  uint32_t left_;   // of those, the ones not yet taken
  size_t room_;     // what a line may take at most
  char* p_ = nullptr;
  char* last_ = nullptr;
};

}  // namespace quillpage
