#include "core/byte_kernels.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_kernels_x86.h"
#include "core/word_bytes.h"

namespace quillpage {

namespace {

// The high bit of each byte below n (n at most 0x80); no carry crosses a byte.
uint64_t bytesBelow(uint64_t word, unsigned char n) {
  return ~(((word & kLow7) + kOnes * (0x80 - n)) | word) & kHigh;
}

// The eight high bits of a word's bytes, byte 0's lowest.
uint64_t highBitsOf(uint64_t flags) { return ((flags >> 7) * 0x0102040810204080u) >> 56; }

// The bytes of a word that lie before the end, the others cleared.
uint64_t firstBytes(size_t count) {
  return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
}

void portableClassify(const char* p, size_t n, bool highSpecial, uint64_t* bits) {
  uint64_t high = highSpecial ? kHigh : 0;
  for (size_t i = 0; i < n; i += 64) {
    uint64_t word = 0;
    for (size_t k = 0; k < 64 && i + k < n; k += 8) {
      uint64_t w = loadWord(p + i + k);
      uint64_t special =
          (bytesBelow(w, 0x20) | bytesEqual(w, 0x7f) | (w & high)) & firstBytes(n - i - k);
      word |= highBitsOf(special) << k;
    }
    bits[i / 64] = word;
  }
}

// Eight bytes at once. Bytes past count are cleared first, so they add no
// escape.
char* escapeEight(char* out, uint64_t word, size_t count) {
  count = count < 8 ? count : 8;
  word &= firstBytes(count);
  uint64_t escapes = (bytesEqual(word, '(') | bytesEqual(word, ')') | bytesEqual(word, '\\')) >> 7;
  if (escapes == 0) {
    storeWord(out, word);
    return out + count;
  }
  return spreadEscaped(out, word, escapes, count);
}

char* portableEscapeCopy(char* out, const char* p, size_t n) { return escapeTail(out, p, n); }

// Seven pairs a word: each byte with the one after it.
size_t portableBlankPair(const char* p, size_t n) {
  for (size_t i = 0; i + 1 < n; i += 7) {
    uint64_t blanks = bytesEqual(loadWord(p + i), ' ');
    uint64_t pairs = blanks & (blanks >> 8) & firstBytes(n - 1 - i);
    if (pairs != 0) return i + static_cast<size_t>(std::countr_zero(pairs)) / 8;
  }
  return n;
}

constexpr ByteKernels kPortable = {"portable",         portableClassify, portableEscapeCopy,
                                   portableDecodeUtf8, portablePutRuns,  portableFindSeparator,
                                   portableBlankPair};

}  // namespace

char* escapeTail(char* out, const char* p, size_t n) {
  for (size_t i = 0; i < n; i += 8) out = escapeEight(out, loadWord(p + i), n - i);
  return out;
}

char* escapeEightBytes(char* out, const char* p) { return escapeEight(out, loadWord(p), 8); }

const ByteKernels& portableKernels() { return kPortable; }

const ByteKernels* kernelsNamed(std::string_view name) {
  if (name == kPortable.name) return &kPortable;
  return x86KernelsNamed(name);
}

const ByteKernels& bestKernels() {
  static const ByteKernels* best = [] {
    const ByteKernels* k = x86KernelsNamed("avx2");
    if (k == nullptr) k = x86KernelsNamed("sse2");
    return k != nullptr ? k : &kPortable;
  }();
  return *best;
}

}  // namespace quillpage
