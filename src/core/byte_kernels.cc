#include "core/byte_kernels.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/byte_kernels_x86.h"

namespace quillpage {

namespace {

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
constexpr uint64_t kHigh = 0x8080808080808080u;

// The high bit of each byte of word that equals b.
uint64_t bytesEqual(uint64_t word, unsigned char b) {
  uint64_t v = word ^ (kOnes * b);
  return ~(((v & kLow7) + kLow7) | v) & kHigh;
}

// The high bit of each byte below 0x20; exact up to the lowest byte
// flagged, which is all a scan for the first one needs.
uint64_t bytesBelowBlank(uint64_t word) { return (word - kOnes * 0x20) & ~word & kHigh; }

bool isSpecial(unsigned char b, bool highSpecial) {
  return b < 0x20 || b == 0x7f || (highSpecial && b >= 0x80);
}

LineScan finishScan(const char* p, size_t n, size_t special) {
  const void* lf = std::memchr(p + special, '\n', n - special);
  size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - p) : n;
  return {end, special};
}

}  // namespace

LineScan scanLineFrom(const char* p, size_t n, size_t i, bool highSpecial) {
  for (; i < n; ++i) {
    if (!isSpecial(static_cast<unsigned char>(p[i]), highSpecial)) continue;
    if (p[i] == '\n') return {i, i};
    return finishScan(p, n, i);
  }
  return {n, n};
}

namespace {

uint64_t loadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The bytes of a word that lie before the end, the others cleared.
uint64_t firstBytes(size_t count) { return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1; }

// Eight bytes at once. A word with something to escape is spread without a
// branch: the prefix sums of its escapes give each byte its place. Bytes
// past count are cleared first, so they add no escape.
char* escapeEight(char* out, uint64_t word, size_t count) {
  count = count < 8 ? count : 8;
  word &= firstBytes(count);
  uint64_t escapes = (bytesEqual(word, '(') | bytesEqual(word, ')') | bytesEqual(word, '\\')) >> 7;
  if (escapes == 0) {
    std::memcpy(out, &word, 8);
    return out + count;
  }
  uint64_t upTo = escapes * kOnes;  // byte i: escapes among bytes 0 to i
  uint64_t before = upTo - escapes;
  for (int i = 0; i < 8; ++i) {
    char* at = out + i + ((before >> (8 * i)) & 0xff);
    at[0] = '\\';
    at[(escapes >> (8 * i)) & 1] = static_cast<char>(word >> (8 * i));
  }
  return out + count + (upTo >> 56);
}

}  // namespace

LineScan scanTail(const char* p, size_t n, size_t i, bool highSpecial) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t high = highSpecial ? kHigh : 0;
    for (; i < n; i += 8) {
      uint64_t word = loadWord(p + i);
      uint64_t special = (bytesBelowBlank(word) | bytesEqual(word, 0x7f) | (word & high)) &
                         firstBytes(n - i);
      if (special != 0) {
        return scanLineFrom(p, n, i + static_cast<size_t>(std::countr_zero(special)) / 8,
                            highSpecial);
      }
    }
    return {n, n};
  }
  return scanLineFrom(p, n, i, highSpecial);
}

char* escapeTail(char* out, const char* p, size_t n) {
  if constexpr (std::endian::native == std::endian::little) {
    for (size_t i = 0; i < n; i += 8) out = escapeEight(out, loadWord(p + i), n - i);
    return out;
  }
  return escapeCopyFrom(out, p, n);
}

char* escapeCopyFrom(char* out, const char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    *out = '\\';
    out += (c == '(') | (c == ')') | (c == '\\');
    *out++ = c;
  }
  return out;
}

namespace {

LineScan portableScanLine(const char* p, size_t n, bool highSpecial) {
  return scanTail(p, n, 0, highSpecial);
}

char* portableEscapeCopy(char* out, const char* p, size_t n) { return escapeTail(out, p, n); }

constexpr ByteKernels kPortable = {"portable", portableScanLine, portableEscapeCopy};

}  // namespace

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
