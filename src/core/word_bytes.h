// Eight bytes of text in one 64-bit word: the tests and the spread that the
// literal writer and the portable escape kernel both build on, and the
// count of a piece's leading spaces that both document writers take. A word holds
// its bytes in memory order, byte 0 lowest.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillpage {

inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
inline constexpr uint64_t kHigh = 0x8080808080808080u;

inline uint64_t loadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

inline void storeWord(char* p, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(p, &word, 8);
}

// The high bit of each byte of word that equals b.
inline uint64_t bytesEqual(uint64_t word, unsigned char b) {
  uint64_t v = word ^ (kOnes * b);
  return ~(((v & kLow7) + kLow7) | v) & kHigh;
}

// Stores the first count bytes of word (count at most 8) with a backslash
// before each byte that escapes marks (1 in its byte). No branch a byte:
// the prefix sums of the escapes give each byte its place, so no store
// waits for the one before it. Stores up to 16 bytes; returns the end.
inline char* spreadEscaped(char* p, uint64_t word, uint64_t escapes, size_t count) {
  uint64_t upTo = escapes * kOnes;  // byte i: escapes among bytes 0 to i
  uint64_t before = upTo - escapes;
  for (int i = 0; i < 8; ++i) {
    char* at = p + i + ((before >> (8 * i)) & 0xff);
    at[0] = '\\';
    at[(escapes >> (8 * i)) & 1] = static_cast<char>(word >> (8 * i));
  }
  return p + count + (upTo >> 56);
}

// The leading spaces of a piece, eight bytes at a time. REQUIRES: text
// readable up to length + 8 bytes (the input buffer's over-read room).
inline size_t leadingSpaces(const char* text, size_t length) {
  if (text[0] != ' ') return 0;  // the most lines: indented by tabs or not at all
  size_t spaces = 0;
  for (;;) {
    uint64_t word = loadWord(text + spaces);  // byte 0 lowest, so the first non-blank is found
    size_t run = static_cast<unsigned>(std::countr_zero(word ^ (kOnes * ' '))) / 8;
    spaces += run;
    if (run < 8 || spaces >= length) return std::min(spaces, length);
  }
}

}  // namespace quillpage
