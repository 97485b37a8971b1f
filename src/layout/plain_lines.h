// The fast path's view of a read block: a cursor over the lines that can
// be laid out where they stand, found in the block's special bits (one a
// byte, set by the byte kernels). The input reader makes it; the page
// cursor and a writer's column run take lines from it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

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
// feed within the limit. The page cursor keeps this cursor in its loop while
// the lines are such, then hands it back (InputSource::resume).
class PlainLines {
 public:
  PlainLines() = default;
  // The lines of base from at to end. REQUIRES: bits holds the special
  // bits of base up to end (isSpecialByte) and three clear words after
  // them, base is readable 8 bytes past end, and limit is at least 128.
  PlainLines(const char* base, const uint64_t* bits, size_t at, size_t end, size_t limit)
      : base_(base), bits_(bits), at_(at), end_(end), limit_(limit) {}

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
  friend class InputSource;  // which resumes after the lines taken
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
