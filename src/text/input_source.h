// One input, read through a block buffer. Lines are read in text mode: CR LF
// reads as LF, byte 26 ends the text, a lone CR is an ordinary character.
// The raw side serves the pass-through copy, which changes no byte.
#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_kernels.h"
#include "core/word_bytes.h"

namespace quillpage {

// A line as it stands in the read buffer: its leading tabs counted, then
// text without a special byte, then a line feed.
struct PlainLine {
  size_t tabs = 0;
  const char* text = nullptr;
  size_t length = 0;
};

// The lines of one classified block that the fast path may lay out where
// they stand: each has its leading tabs, then text without a special byte
// (isSpecialByte: no CR, byte 26, NUL or form feed among them), then a line
// feed within the limit. The formatter keeps this cursor in its loop while
// the lines are such, then hands it back (InputSource::resume).
class PlainLines {
 public:
  // The next line, not yet consumed; false when the block holds no more or
  // the next is not such a line (readLine then reads it). The view lasts
  // while the cursor does.
  bool next(PlainLine& line) const;
  void take(const PlainLine& line) {
    at_ = static_cast<size_t>(line.text + line.length + 1 - base_);
  }
  // Whether the next line runs off the end of the block with no special
  // byte after its leading tabs, within the limit: it may be a plain line
  // that the next block ends (InputSource::extend). True when the block is
  // used up.
  bool runsOff() const;

 private:
  friend class InputSource;
  // How far bitsFrom looks ahead for certain: bit i of its answer is that
  // of byte from + i for i below 57 at least (64 on big-endian machines).
  static constexpr size_t kWindowStep = std::endian::native == std::endian::little ? 56 : 64;
  uint64_t bitsFrom(size_t from) const;
  // next() for a line the quick steps miss; a null text when there is none.
  // Static, so that a cursor held in registers need not be stored for it.
  static PlainLine nextLong(const char* base, const uint64_t* bits, size_t at, size_t end,
                            size_t limit);
  static size_t pastTabs(const char* base, size_t at, size_t stop);
  static size_t firstSpecial(const uint64_t* bits, size_t start, size_t stop);

  const char* base_ = nullptr;
  const uint64_t* bits_ = nullptr;  // the block's special bits
  size_t at_ = 0;
  size_t end_ = 0;
  size_t limit_ = 0;
};

class InputSource {
 public:
  // Reads up to size bytes into data as read(2) does: the count, 0 at the
  // end, -1 with errno set on failure.
  using BlockReader = std::function<ssize_t(char* data, size_t size)>;

  InputSource(int fd, bool ownsFd);
  explicit InputSource(std::string data);  // for tests
  // For tests: blocks of blockSize bytes (at least what peek asks for) from
  // reader, so that block edges and read errors fall where a test puts them.
  InputSource(BlockReader reader, size_t blockSize);
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;
  ~InputSource();

  // Reads up to limit characters, through the next line feed. Returns the
  // count, 0 at the end; a line cut short by a read error is not returned.
  size_t readLine(char* line, size_t limit);

  // Up to limit bytes as they stand, the looked-at bytes first.
  size_t readRaw(char* data, size_t limit);

  // Copies up to count of the next bytes without consuming them.
  size_t peek(char* data, size_t count);

  // The plain lines from here to the end of the block, which is read and
  // classified by the byte kernels when that has not been done.
  PlainLines plainLines(size_t limit, const ByteKernels& kernels, bool highSpecial);
  // Continues after the lines the cursor took.
  void resume(const PlainLines& lines) { begin_ = lines.at_; }
  // Reads on after the unread bytes (PlainLines::runsOff), which move to
  // the front of the buffer, so that a line across two blocks stands whole
  // in it. False when nothing was read: the end, an error, a text end, or
  // unread bytes of more than half the buffer.
  bool extend();

  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  bool fill();  // false at the end of the input or after an error
  bool readAfterUnread();
  void classify(const ByteKernels& kernels, bool highSpecial);
  ssize_t readBlock(char* data, size_t size);
  size_t nextCrOrTextEnd();  // offset of the next CR or byte 26 in the buffer, else end_

  BlockReader reader_;  // empty: read(2) on fd_
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t capacity_ = 0;  // what reads may fill; the over-read room lies behind
  // Bit i: buffer_[i] is special (byte kernels), for bytes below
  // classifiedEnd_; three clear words follow, so the windows of
  // PlainLines::next, read from any byte up to 8 past the end, are defined.
  std::vector<uint64_t> specials_;
  size_t classifiedEnd_ = SIZE_MAX;  // SIZE_MAX: not classified
  bool classifiedHigh_ = false;
  const ByteKernels* classifiedBy_ = nullptr;
  size_t nextCrOrTextEnd_ = SIZE_MAX;  // cached answer of nextCrOrTextEnd, valid in [begin_, end_]
  int fd_ = -1;
  bool ownsFd_ = false;
  bool exhausted_ = false;
  bool textEnded_ = false;  // byte 26 seen
  int error_ = 0;
};

inline uint64_t PlainLines::bitsFrom(size_t from) const {
  if constexpr (std::endian::native == std::endian::little) {
    // The bit words are bytes of eight bits in order: one unaligned load.
    uint64_t bits;
    std::memcpy(&bits, reinterpret_cast<const unsigned char*>(bits_) + from / 8, sizeof bits);
    return bits >> (from % 8);
  } else {
    // Two words; the second shift in two steps, since a shift by 64 is undefined.
    size_t word = from / 64;
    unsigned shift = from % 64;
    return bits_[word] >> shift | (bits_[word + 1] << 1) << (63 - shift);
  }
}

inline bool PlainLines::next(PlainLine& line) const {
  if (at_ >= end_) return false;
  // Leading tabs, up to seven, counted in one word: its first byte that is
  // not a tab. Bytes past the end may be counted, but no line feed is
  // found past the end, so such a line is not taken here.
  uint64_t head = loadWord(base_ + at_);
  size_t tabs = static_cast<unsigned>(std::countr_zero(head ^ (kOnes * '\t'))) / 8;
  size_t start = at_ + tabs;
  // The special bits of the bytes from start, then from kWindowStep bytes
  // further; lines longer than both go the loop's way.
  uint64_t window = bitsFrom(start);
  size_t offset = 0;
  if (window == 0) {
    offset = kWindowStep;
    window = bitsFrom(start + offset);
  }
  if (tabs == 8 || window == 0) [[unlikely]] {
    line = nextLong(base_, bits_, at_, end_, limit_);
    return line.text != nullptr;
  }
  // Within the two windows the line is far shorter than the limit
  // (plainLines requires one of at least 128).
  size_t special = start + offset + static_cast<unsigned>(std::countr_zero(window));
  if (base_[special] != '\n') return false;
  line.tabs = tabs;
  line.text = base_ + start;
  line.length = special - start;
  return true;
}

}  // namespace quillpage
