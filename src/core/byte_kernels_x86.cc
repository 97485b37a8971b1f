#include "core/byte_kernels_x86.h"

#include <array>
#include <bit>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillpage {

#if defined(__x86_64__)

namespace {

// Bits 0 to count - 1 of a movemask: the bytes that lie before the end.
uint32_t firstBits(size_t count) { return count >= 32 ? ~0u : (1u << count) - 1; }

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

// AVX2: thirty-two bytes a step; eight bytes with escapes are spread by a
// byte shuffle chosen by their 8-bit escape mask, the backslashes or'ed in.
struct SpreadTables {
  alignas(16) std::array<std::array<uint8_t, 16>, 256> shuffle;
  alignas(16) std::array<std::array<uint8_t, 16>, 256> backslashes;
};

constexpr SpreadTables makeSpreadTables() {
  SpreadTables t{};
  for (int mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (int k = 0; k < 16; ++k) {
      t.shuffle[mask][k] = 0x80;  // a zero byte
      t.backslashes[mask][k] = 0;
    }
    for (int i = 0; i < 8; ++i) {
      if (mask & (1 << i)) t.backslashes[mask][at++] = '\\';
      t.shuffle[mask][at++] = static_cast<uint8_t>(i);
    }
  }
  return t;
}

constexpr SpreadTables kSpread = makeSpreadTables();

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

// Stores sixteen bytes; the count first of the eight are what counts.
__attribute__((target("avx2"))) char* spreadEight(char* out, const char* p, unsigned mask,
                                                  size_t count) {
  __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.shuffle[mask].data()));
  __m128i backslashes =
      _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.backslashes[mask].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_or_si128(_mm_shuffle_epi8(x, shuffle), backslashes));
  return out + count + std::popcount(mask);
}

__attribute__((target("avx2"))) char* avx2EscapeCopy(char* out, const char* p, size_t n) {
  const __m256i open = _mm256_set1_epi8('(');
  const __m256i close = _mm256_set1_epi8(')');
  const __m256i backslash = _mm256_set1_epi8('\\');
  for (size_t i = 0; i < n; i += 32) {
    __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, open), _mm256_cmpeq_epi8(x, close)),
                        _mm256_cmpeq_epi8(x, backslash));
    size_t left = n - i;
    uint32_t mask = static_cast<uint32_t>(_mm256_movemask_epi8(hits)) & firstBits(left);
    // Spread every group, escapes or not: source text has them too often
    // for a branch on them to be predicted.
    for (size_t k = 0; k < 32; k += 8) {
      size_t count = left <= k ? 0 : left - k < 8 ? left - k : 8;
      out = spreadEight(out, p + i + k, (mask >> k) & 0xff, count);
    }
  }
  return out;
}

constexpr ByteKernels kSse2 = {"sse2", sse2Classify, sse2EscapeCopy};
constexpr ByteKernels kAvx2 = {"avx2", avx2Classify, avx2EscapeCopy};

}  // namespace

const ByteKernels* x86KernelsNamed(std::string_view name) {
  if (name == kSse2.name) return &kSse2;  // every x86-64 has SSE2
  if (name == kAvx2.name && __builtin_cpu_supports("avx2")) return &kAvx2;
  return nullptr;
}

#else

const ByteKernels* x86KernelsNamed(std::string_view) { return nullptr; }

#endif

}  // namespace quillpage
