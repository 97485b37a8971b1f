#include "core/byte_kernels_x86.h"

#include <array>
#include <bit>
#include <cstdint>

#include "core/glyph_kernels_x86.h"

#if defined(__x86_64__)
#include <immintrin.h>
// glibc's header is written in C; g++ takes its _Bool, clang++ does not.
#if defined(__GLIBC__) && !defined(__clang__) && __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#endif
#endif

namespace quillpage {

#if defined(__x86_64__)

namespace {

// SSE2: sixteen bytes a step, the last step too, since the bytes behind the
// end may be read and their bits are cleared. Bytes at or below 0x1F are
// found as those whose unsigned minimum with 0x1F is themselves.
uint64_t specialMask16(const char* p, bool highSpecial) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(0x1f)), x);
  __m128i del = _mm_cmpeq_epi8(x, _mm_set1_epi8(0x7f));
  __m128i special = _mm_or_si128(low, del);
  if (highSpecial) special = _mm_or_si128(special, x);
  return static_cast<uint16_t>(_mm_movemask_epi8(special));
}

void sse2Classify(const char* p, size_t n, bool highSpecial, uint64_t* bits) {
  for (size_t i = 0; i < n; i += 64) {
    uint64_t word =
        specialMask16(p + i, highSpecial) | specialMask16(p + i + 16, highSpecial) << 16 |
        specialMask16(p + i + 32, highSpecial) << 32 | specialMask16(p + i + 48, highSpecial) << 48;
    size_t left = n - i;
    bits[i / 64] = left >= 64 ? word : word & ((uint64_t{1} << left) - 1);
  }
}

uint32_t escapeMask16(__m128i x) {
  __m128i open = _mm_cmpeq_epi8(x, _mm_set1_epi8('('));
  __m128i close = _mm_cmpeq_epi8(x, _mm_set1_epi8(')'));
  __m128i backslash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(open, close), backslash)));
}

char* sse2EscapeCopy(char* out, const char* p, size_t n) {
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    if (escapeMask16(x) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
      out += 16;
    } else {
      out = escapeEightBytes(escapeEightBytes(out, p + i), p + i + 8);
    }
  }
  return escapeTail(out, p + i, n - i);
}

// Sixteen pairs a step: the blanks of two loads a byte apart, those of the
// last step from n - 1 on cleared.
size_t sse2BlankPair(const char* p, size_t n) {
  const __m128i blank = _mm_set1_epi8(' ');
  for (size_t i = 0; i + 1 < n; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    auto pairs = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(x, blank), _mm_cmpeq_epi8(next, blank))));
    size_t left = n - 1 - i;
    if (left < 16) pairs &= (uint32_t{1} << left) - 1;
    if (pairs != 0) return i + static_cast<size_t>(std::countr_zero(pairs));
  }
  return n;
}

// AVX2 (with its SSSE3 byte shuffle): eight bytes with escapes are spread
// by a shuffle chosen by their 8-bit escape mask. Index 8 of the shuffle
// picks a backslash: the eight bytes stand in the low half of a vector whose
// high half is backslashes.
constexpr uint8_t kBackslashIndex = 8;

struct SpreadTable {
  alignas(16) std::array<std::array<uint8_t, 16>, 256> shuffle;
};

constexpr SpreadTable makeSpreadTable() {
  SpreadTable t{};
  for (int mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (int i = 0; i < 8; ++i) {
      if (mask & (1 << i)) t.shuffle[mask][at++] = kBackslashIndex;
      t.shuffle[mask][at++] = static_cast<uint8_t>(i);
    }
    while (at < 16) t.shuffle[mask][at++] = kBackslashIndex;  // past the count: any byte
  }
  return t;
}

constexpr SpreadTable kSpread = makeSpreadTable();

__attribute__((target("avx2"))) uint64_t specialMask32(const char* p, bool highSpecial) {
  __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  __m256i special =
      _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(0x1f)), x),
                      _mm256_cmpeq_epi8(x, _mm256_set1_epi8(0x7f)));
  if (highSpecial) special = _mm256_or_si256(special, x);
  return static_cast<uint32_t>(_mm256_movemask_epi8(special));
}

__attribute__((target("avx2"))) void avx2Classify(const char* p, size_t n, bool highSpecial,
                                                  uint64_t* bits) {
  for (size_t i = 0; i < n; i += 64) {
    uint64_t word = specialMask32(p + i, highSpecial) | specialMask32(p + i + 32, highSpecial)
                                                            << 32;
    size_t left = n - i;
    bits[i / 64] = left >= 64 ? word : word & ((uint64_t{1} << left) - 1);
  }
}

// An escape byte found by its low nibble: entry n of the table is the
// escape byte whose low nibble is n ('(' 0x28, ')' 0x29, backslash 0x5C),
// else a byte whose low nibble is not n, which no byte with that nibble
// equals. One shuffle and one compare find all three.
struct alignas(16) EscapeTables {
  std::array<uint8_t, 16> byLowNibble;
  std::array<uint8_t, 16> lowNibble;
  std::array<uint8_t, 16> backslash;
};

constexpr EscapeTables makeEscapeTables() {
  EscapeTables t{};
  for (size_t n = 0; n < 16; ++n) t.byLowNibble[n] = n == 0 ? 1 : 0;
  for (uint8_t c : {'(', ')', '\\'}) t.byLowNibble[c & 0x0f] = c;
  t.lowNibble.fill(0x0f);
  t.backslash.fill('\\');
  return t;
}

constexpr EscapeTables kEscapeTables = makeEscapeTables();

__m128i loadBytes(const std::array<uint8_t, 16>& bytes) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(bytes.data()));
}

struct EscapeVectors {
  __m128i byLowNibble, lowNibble, backslash;
};

__attribute__((target("avx2"))) uint32_t escapeMask(__m128i x, const EscapeVectors& v) {
  __m128i expected = _mm_shuffle_epi8(v.byLowNibble, _mm_and_si128(x, v.lowNibble));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(expected, x)));
}

// Sixteen bytes escaped, each eight spread by its shuffle (their high half
// backslashes), stored as two vectors; the second starts where the first
// eight ended. Stores 16 + 8 + popcount(low eight bits of mask) bytes.
__attribute__((target("avx2"))) void spreadSixteen(char* out, __m128i x, uint32_t mask,
                                                   __m128i backslash) {
  // The two table offsets, sixteen bytes an entry.
  uint32_t lowOffset = (mask << 4) & 0xff0;
  uint32_t highOffset = (mask >> 4) & 0xff0;
  const uint8_t* table = kSpread.shuffle[0].data();
  __m128i lowShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(table + lowOffset));
  __m128i highShuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(table + highOffset));
  __m128i first = _mm_shuffle_epi8(_mm_unpacklo_epi64(x, backslash), lowShuffle);
  __m128i second = _mm_shuffle_epi8(_mm_unpackhi_epi64(x, backslash), highShuffle);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), first);
  auto lowEscapes = static_cast<uint32_t>(std::popcount(mask & 0xff));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 + lowEscapes), second);
}

// Sixteen bytes a step (measured faster than thirty-two on lines of source
// text), spread whether they hold escapes or not: source text has them too
// often for a branch on them to be predicted. The last step's bytes past
// the end are copied too, unescaped, and left behind the returned end.
__attribute__((target("avx2"))) char* avx2EscapeCopy(char* out, const char* p, size_t n) {
  if (n == 0) return out;
  const EscapeVectors v = {loadBytes(kEscapeTables.byLowNibble), loadBytes(kEscapeTables.lowNibble),
                           loadBytes(kEscapeTables.backslash)};
  for (size_t i = 0;; i += 16) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    uint32_t mask = escapeMask(x, v);
    size_t left = n - i;
    if (left <= 16) {  // the last step: only the first left bytes count
      mask &= (uint32_t{1} << left) - 1;
      spreadSixteen(out, x, mask, v.backslash);
      return out + left + static_cast<uint32_t>(std::popcount(mask));
    }
    spreadSixteen(out, x, mask, v.backslash);
    out += 16 + static_cast<uint32_t>(std::popcount(mask));
  }
}

// Thirty-two pairs a step, as sse2BlankPair.
__attribute__((target("avx2"))) size_t avx2BlankPair(const char* p, size_t n) {
  const __m256i blank = _mm256_set1_epi8(' ');
  for (size_t i = 0; i + 1 < n; i += 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
    auto pairs = static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(x, blank), _mm256_cmpeq_epi8(next, blank))));
    size_t left = n - 1 - i;
    if (left < 32) pairs &= (uint32_t{1} << left) - 1;
    if (pairs != 0) return i + static_cast<size_t>(std::countr_zero(pairs));
  }
  return n;
}

constexpr ByteKernels kSse2 = {"sse2",         sse2Classify, sse2EscapeCopy,    sse2DecodeUtf8,
                               sse2PutRuns,    sse2FindSeparator, sse2BlankPair};
constexpr ByteKernels kAvx2 = {"avx2",         avx2Classify, avx2EscapeCopy,    avx2DecodeUtf8,
                               avx2PutRuns,    sse2FindSeparator, avx2BlankPair};

}  // namespace

// glibc has asked the processor already, as it chose its own string
// functions, and answers from what it keeps. __builtin_cpu_supports would
// link in a start-up routine that asks again, and CPUID is slow where it
// traps to a hypervisor: a dozen of them cost a small run more than its
// formatting.
bool cpuHasAvx2() {
#if defined(CPU_FEATURE_ACTIVE)
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return __builtin_cpu_supports("avx2");
#endif
}

const ByteKernels* x86KernelsNamed(std::string_view name) {
  if (name == kSse2.name) return &kSse2;  // every x86-64 has SSE2
  if (name == kAvx2.name && cpuHasAvx2()) return &kAvx2;
  return nullptr;
}

#else

bool cpuHasAvx2() { return false; }

const ByteKernels* x86KernelsNamed(std::string_view) { return nullptr; }

#endif

}  // namespace quillpage
