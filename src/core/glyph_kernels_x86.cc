#include "core/glyph_kernels_x86.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/literal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillpage {

#if defined(__x86_64__)

namespace {

// A block is sixteen bytes that start with a character; its last
// character may take up to two bytes more.
constexpr size_t kBlock = 16;
constexpr size_t kLookahead = 2;

[[gnu::always_inline]] inline __m128i loadBlock(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

[[gnu::always_inline]] inline __m128i bytes(uint8_t b) {
  return _mm_set1_epi8(static_cast<char>(b));
}
[[gnu::always_inline]] inline __m128i words(uint16_t w) {
  return _mm_set1_epi16(static_cast<short>(w));
}

[[gnu::always_inline]] inline __m128i blend(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// The code point a lane's byte begins, from the lane's byte and the two
// after it, widened to 16 bits; lanes of continuation bytes hold nothing
// of use.
[[gnu::always_inline]] inline __m128i codePoints(__m128i b0, __m128i b1, __m128i b2) {
  __m128i low1 = _mm_and_si128(b1, words(0x3F));
  __m128i low2 = _mm_and_si128(b2, words(0x3F));
  __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, words(0x1F)), 6), low1);
  // Shifted by 12, only the lead's low four bits stay in the lane.
  __m128i three = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(low1, 6)), low2);
  __m128i multi = blend(_mm_cmpgt_epi16(b0, words(0xDF)), three, two);
  return blend(_mm_cmpgt_epi16(b0, words(0x7F)), multi, b0);
}

// What the vector steps found in a block with a byte beyond ASCII.
struct Block {
  __m128i bytes[3];      // the block's bytes from 0, 1 and 2 on
  __m128i continuation;  // a mark a continuation byte
  bool valid;            // every sequence strict, two or three bytes
  uint32_t keep;         // lanes that begin a character
  uint32_t beyond;       // of those, the ones beyond ASCII
  size_t length;         // bytes of the block's characters: 16 and what the last takes past it
  alignas(32) std::array<uint16_t, kBlock> codePoints;  // by lane
};

// Signed, the bytes from 0x80 on are the negative ones, in order.
__m128i signedAbove(__m128i v, uint8_t b) { return _mm_cmpgt_epi8(v, bytes(b)); }
__m128i signedBelow(__m128i v, uint8_t b) { return _mm_cmpgt_epi8(bytes(b), v); }

// A sequence is strict when each lead has its continuation bytes and
// each continuation byte a lead: the leads' marks moved on by one and two
// bytes are exactly the continuation bytes. E0 needs A0 and up after it
// (shorter forms are overlong), ED at most 9F (the rest are surrogates).
[[gnu::always_inline]] inline void readBlock(const uint8_t* p, Block& b) {
  __m128i v0 = loadBlock(p), v1 = loadBlock(p + 1), v2 = loadBlock(p + 2);
  b.bytes[0] = v0;
  b.bytes[1] = v1;
  b.bytes[2] = v2;
  __m128i belowF0 = signedBelow(v0, 0xF0);
  __m128i lead = _mm_and_si128(signedAbove(v0, 0xC1), belowF0);
  __m128i lead3 = _mm_and_si128(signedAbove(v0, 0xDF), belowF0);
  __m128i cont0 = signedBelow(v0, 0xC0);
  __m128i expected = _mm_or_si128(_mm_slli_si128(lead, 1), _mm_slli_si128(lead3, 2));
  __m128i errors = _mm_xor_si128(expected, cont0);
  errors = _mm_or_si128(errors, _mm_andnot_si128(signedBelow(v1, 0xC0), lead));
  errors = _mm_or_si128(errors, _mm_andnot_si128(signedBelow(v2, 0xC0), lead3));
  // Beyond ASCII, neither a continuation byte nor a lead: C0, C1, F0 and up.
  __m128i other = _mm_andnot_si128(_mm_or_si128(lead, cont0), signedBelow(v0, 0));
  errors = _mm_or_si128(errors, other);
  __m128i e0 = _mm_cmpeq_epi8(v0, bytes(0xE0));
  __m128i ed = _mm_cmpeq_epi8(v0, bytes(0xED));
  if (_mm_movemask_epi8(_mm_or_si128(e0, ed)) != 0) [[unlikely]] {
    // After them a continuation byte, which is below A0 or not.
    __m128i belowA0 = signedBelow(v1, 0xA0);
    errors = _mm_or_si128(errors, _mm_and_si128(e0, belowA0));
    errors = _mm_or_si128(errors, _mm_andnot_si128(belowA0, ed));
  }
  b.valid = _mm_movemask_epi8(errors) == 0;
  if (!b.valid) return;
  b.continuation = cont0;
  auto leadBits = static_cast<uint32_t>(_mm_movemask_epi8(lead));
  auto lead3Bits = static_cast<uint32_t>(_mm_movemask_epi8(lead3));
  b.keep = ~static_cast<uint32_t>(_mm_movemask_epi8(cont0)) & 0xFFFF;
  b.beyond = static_cast<uint32_t>(_mm_movemask_epi8(v0)) & b.keep;
  b.length = kBlock + (leadBits >> 15) + (lead3Bits >> 15) + ((lead3Bits >> 14) & 1);
}

// The SSE2 way: each half of the lanes widened to 16 bits.
[[gnu::always_inline]] inline void sse2CodePoints(Block& b) {
  __m128i zero = _mm_setzero_si128();
  const __m128i* v = b.bytes;
  __m128i low = codePoints(_mm_unpacklo_epi8(v[0], zero), _mm_unpacklo_epi8(v[1], zero),
                           _mm_unpacklo_epi8(v[2], zero));
  __m128i high = codePoints(_mm_unpackhi_epi8(v[0], zero), _mm_unpackhi_epi8(v[1], zero),
                            _mm_unpackhi_epi8(v[2], zero));
  _mm_store_si128(reinterpret_cast<__m128i*>(b.codePoints.data()), low);
  _mm_store_si128(reinterpret_cast<__m128i*>(b.codePoints.data() + 8), high);
}

// The AVX2 way: all sixteen lanes widened at once, as codePoints does.
__attribute__((target("avx2"))) inline __m256i avx2CodePoints(const Block& b) {
  __m256i b0 = _mm256_cvtepu8_epi16(b.bytes[0]);
  __m256i b1 = _mm256_cvtepu8_epi16(b.bytes[1]);
  __m256i b2 = _mm256_cvtepu8_epi16(b.bytes[2]);
  __m256i low6 = _mm256_set1_epi16(0x3F);
  __m256i low1 = _mm256_and_si256(b1, low6);
  __m256i low2 = _mm256_and_si256(b2, low6);
  __m256i two =
      _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6), low1);
  __m256i three =
      _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12), _mm256_slli_epi16(low1, 6)), low2);
  __m256i multi = _mm256_blendv_epi8(two, three, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xDF)));
  return _mm256_blendv_epi8(b0, multi, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0x7F)));
}

// Where decoding stands: bytes taken, codes stored.
struct Position {
  size_t in = 0;
  size_t out = 0;
};

// Sixteen ASCII bytes widened to codes.
[[gnu::always_inline]] inline void storeAscii(__m128i v, char16_t* out) {
  __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
}

// The SSE2 way to the codes of a block's characters: one after the other,
// the table asked for those beyond ASCII. False when one has no code,
// at stands before it.
bool storeCodes(Block& b, uint32_t keep, const GlyphCodeTable& table, char16_t* out, Position& at) {
  sse2CodePoints(b);
  for (uint32_t lanes = keep; lanes != 0; lanes &= lanes - 1) {
    auto lane = static_cast<unsigned>(std::countr_zero(lanes));
    char16_t code = b.codePoints[lane];
    if ((b.beyond >> lane) & 1) {
      code = glyphCodeOf(table, b.codePoints[lane]);
      if (code == 0) {
        at.in += lane;
        return false;
      }
    }
    out[at.out++] = code;
  }
  return true;
}

// Decodes one character at a time from at until past the block at from,
// or to the first the table has no code for (false).
bool decodeSingly(const uint8_t* p, size_t n, size_t from, const GlyphCodeTable& table,
                  char16_t* out, Position& at) {
  while (at.in < from + kBlock && at.in < n) {
    size_t length = decodeOneCharacter(p + at.in, n - at.in, table, out[at.out]);
    if (length == 0) return false;
    at.in += length;
    ++at.out;
  }
  return true;
}

// The blocks of p[0, n): those whose lookahead lies within n where they
// stand, the rest in a copy padded with zeros, which no sequence takes as
// its continuation and whose lanes are left behind. StoreBlock stores the
// codes of a valid block (as storeCodes does).
using StoreBlock = bool (*)(Block&, uint32_t, const GlyphCodeTable&, char16_t*, Position&);

template <StoreBlock storeBlock>
[[gnu::always_inline]] inline Utf8Decoded decodeBlocks(const uint8_t* p, size_t n,
                                                       const GlyphCodeTable& table, char16_t* out) {
  Position at;
  alignas(16) uint8_t padded[2 * kBlock];  // a block and its lookahead
  Block b;
  while (at.in < n) {
    size_t left = n - at.in;
    const uint8_t* q = p + at.in;
    if (left < kBlock + kLookahead) {
      _mm_store_si128(reinterpret_cast<__m128i*>(padded), _mm_setzero_si128());
      _mm_store_si128(reinterpret_cast<__m128i*>(padded + kBlock), _mm_setzero_si128());
      std::memcpy(padded, q, left);
      q = padded;
    }
    __m128i v = loadBlock(q);
    uint32_t lanes = left >= kBlock ? 0xFFFF : (uint32_t{1} << left) - 1;
    size_t from = at.in;
    if (_mm_movemask_epi8(v) == 0) {
      storeAscii(v, out + at.out);
      size_t count = left >= kBlock ? kBlock : left;
      at.in += count;
      at.out += count;
      continue;
    }
    readBlock(q, b);
    if (!b.valid) {
      if (!decodeSingly(p, n, from, table, out, at)) break;
      continue;
    }
    if (!storeBlock(b, b.keep & lanes, table, out, at)) break;
    at.in += left >= kBlock ? b.length : left;
  }
  return {at.in, at.out};
}

// The codes of the kept lanes of eight, moved to the front: the byte
// indices of each 8-bit mask's lanes, 0x80 (zero) after them.
struct PackTable {
  alignas(16) std::array<std::array<uint8_t, 16>, 256> shuffle;
};

constexpr PackTable makePackTable() {
  PackTable t{};
  for (int mask = 0; mask < 256; ++mask) {
    int at = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if (mask & (1 << lane)) {
        t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane);
        t.shuffle[mask][at++] = static_cast<uint8_t>(2 * lane + 1);
      }
    }
    while (at < 16) t.shuffle[mask][at++] = 0x80;
  }
  return t;
}

constexpr PackTable kPack = makePackTable();

__attribute__((target("avx2"))) __m128i packLanes(const uint16_t* lanes, uint32_t mask) {
  __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(lanes));
  __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kPack.shuffle[mask].data()));
  return _mm_shuffle_epi8(v, shuffle);
}

// The AVX2 way: the table's codes of all lanes gathered (two entries at
// once, the first kept) and taken for those beyond ASCII, the kept lanes
// then packed by two shuffles.
__attribute__((target("avx2"))) bool packCodes(Block& b, uint32_t keep, const GlyphCodeTable& table,
                                               char16_t* out, Position& at) {
  __m256i points = avx2CodePoints(b);
  __m128i beyond8 =
      _mm_andnot_si128(b.continuation, _mm_cmplt_epi8(b.bytes[0], _mm_setzero_si128()));
  __m256i beyond = _mm256_cvtepi8_epi16(beyond8);
  const auto* base = reinterpret_cast<const int*>(table.codes);
  __m256i low =
      _mm256_i32gather_epi32(base, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(points)), 2);
  __m256i high =
      _mm256_i32gather_epi32(base, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(points, 1)), 2);
  __m256i first = _mm256_set1_epi32(0xFFFF);
  __m256i packed = _mm256_packus_epi32(_mm256_and_si256(low, first), _mm256_and_si256(high, first));
  __m256i codes = _mm256_blendv_epi8(points, _mm256_permute4x64_epi64(packed, 0xD8), beyond);
  __m256i none = _mm256_and_si256(_mm256_cmpeq_epi16(codes, _mm256_setzero_si256()), beyond);
  __m128i noneBytes =
      _mm_packs_epi16(_mm256_castsi256_si128(none), _mm256_extracti128_si256(none, 1));
  uint32_t without = static_cast<uint32_t>(_mm_movemask_epi8(noneBytes)) & keep;
  if (without != 0) {  // a character the table has no code for: decoding stops before it
    auto lane = static_cast<unsigned>(std::countr_zero(without));
    keep &= (uint32_t{1} << lane) - 1;
    at.in += lane;
  }
  _mm256_store_si256(reinterpret_cast<__m256i*>(b.codePoints.data()), codes);
  char16_t* dst = out + at.out;
  uint32_t lowKeep = keep & 0xFF;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), packLanes(b.codePoints.data(), lowKeep));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + std::popcount(lowKeep)),
                   packLanes(b.codePoints.data() + 8, keep >> 8));
  at.out += static_cast<size_t>(std::popcount(keep));
  return without == 0;
}

// The slots of sixteen codes, and their planes, a byte each.
[[gnu::always_inline]] inline __m128i slotsAt(const char16_t* codes) {
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + 8));
  return _mm_packus_epi16(_mm_and_si128(low, words(0xFF)), _mm_and_si128(high, words(0xFF)));
}

[[gnu::always_inline]] inline __m128i planesAt(const char16_t* codes) {
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(codes + 8));
  return _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
}

// The slots a literal escapes: control bytes, "(" and ")" (which differ in
// the lowest bit only), backslash.
[[gnu::always_inline]] inline __m128i escapedSlots(__m128i s) {
  __m128i control =
      _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(s, bytes(0x1F)), s), _mm_cmpeq_epi8(s, bytes(0x7F)));
  __m128i quoted = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(s, bytes(1)), bytes(')')),
                                _mm_cmpeq_epi8(s, bytes('\\')));
  return _mm_or_si128(control, quoted);
}

// Sixteen codes a step, told apart once: ASCII, ASCII a literal takes as
// it is, and each run's plane; the last steps read a copy of the last codes. Every run or piece of
// one in the step is then its slots, stored sixteen at once from its first lane, up to the first
// code that does not join it: ASCII to escape, after which the run goes on, or a code of another
// plane, which begins the next run.
[[gnu::always_inline]] inline char* putRunsBody(char* p, const char16_t* codes, size_t n) {
  *p++ = '[';
  char* digit = p;  // of the current run
  int plane = -1;
  if (n > 0) {
    std::memcpy(p, "0 (", 3);
    p += 3;
  }
  // The last codes, from the first step that may read past them, copied
  // once to where it may.
  alignas(16) char16_t tail[48];
  size_t tailFrom = n;
  for (size_t step = 0; step < n; step += 16) {
    const char16_t* at = codes + step;
    size_t left = n - step;
    if (left < 32) {
      if (tailFrom == n) {
        // Zeros stored as vectors: a string store starts slowly.
        for (size_t i = 0; i < std::size(tail); i += 8) {
          _mm_store_si128(reinterpret_cast<__m128i*>(tail + i), _mm_setzero_si128());
        }
        std::memcpy(tail, at, left * sizeof(char16_t));
        tailFrom = step;
      }
      at = tail + (step - tailFrom);
    }
    __m128i slots = slotsAt(at);
    __m128i planes = planesAt(at);
    uint32_t outside = left >= 16 ? 0 : ~((uint32_t{1} << left) - 1) & 0xFFFF;
    __m128i ascii = _mm_and_si128(_mm_cmpeq_epi8(planes, _mm_setzero_si128()),
                                  _mm_cmpgt_epi8(slots, bytes(0xFF)));
    auto asciiBits = static_cast<uint32_t>(_mm_movemask_epi8(ascii));
    auto plainBits =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_andnot_si128(escapedSlots(slots), ascii)));
    for (unsigned lane = 0;;) {
      uint32_t from = (0xFFFFu << lane) & 0xFFFF;
      if (plane < 0) {
        uint32_t beyond = ~asciiBits & ~outside & from;
        if (beyond != 0) plane = at[std::countr_zero(beyond)] >> 8;
      }
      uint32_t same = 0;
      if (plane >= 0) {
        __m128i inPlane = _mm_cmpeq_epi8(planes, bytes(static_cast<uint8_t>(plane)));
        same = static_cast<uint32_t>(_mm_movemask_epi8(inPlane)) & ~asciiBits;
      }
      uint32_t breaks = (~(plainBits | same) | outside) & from;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), lane == 0 ? slots : slotsAt(at + lane));
      auto end = breaks != 0 ? static_cast<unsigned>(std::countr_zero(breaks)) : 16u;
      p += end - lane;
      if (end == 16 || step + end >= n) break;  // on into the next step, or the end
      char16_t c = at[end];
      if (c < 0x80) {
        p = putEscaped(p, static_cast<char>(c));
        lane = end + 1;
        if (lane == 16) break;
        continue;
      }
      *digit = static_cast<char>('0' + (plane < 0 ? 0 : plane));
      std::memcpy(p, ") 0 (", 5);
      digit = p + 2;
      p += 5;
      plane = c >> 8;
      lane = end;
    }
  }
  if (n > 0) {
    *digit = static_cast<char>('0' + (plane < 0 ? 0 : plane));
    *p++ = ')';
  }
  *p++ = ']';
  return p;
}

}  // namespace

Utf8Decoded sse2DecodeUtf8(const uint8_t* p, size_t n, const GlyphCodeTable& table, char16_t* out) {
  return decodeBlocks<storeCodes>(p, n, table, out);
}

__attribute__((target("avx2"))) Utf8Decoded avx2DecodeUtf8(const uint8_t* p, size_t n,
                                                           const GlyphCodeTable& table,
                                                           char16_t* out) {
  return decodeBlocks<packCodes>(p, n, table, out);
}

char* sse2PutRuns(char* p, const char16_t* codes, size_t n) { return putRunsBody(p, codes, n); }

// Sixteen starts a step, as the portable kernel's eight; the last from a
// copy after which zeros stand, which no separator takes.
size_t sse2FindSeparator(const char* p, size_t n) {
  auto startsAt = [](const char* q) {
    auto at = reinterpret_cast<const uint8_t*>(q);
    __m128i starts = _mm_and_si128(_mm_cmpeq_epi8(loadBlock(at), bytes(0xE2)),
                                   _mm_cmpeq_epi8(loadBlock(at + 1), bytes(0x80)));
    starts = _mm_and_si128(starts,
                           _mm_cmpeq_epi8(_mm_or_si128(loadBlock(at + 2), bytes(1)), bytes(0xA9)));
    return static_cast<uint32_t>(_mm_movemask_epi8(starts));
  };
  size_t i = 0;
  for (; i + kBlock + kLookahead <= n; i += kBlock) {
    if (uint32_t starts = startsAt(p + i)) return i + static_cast<size_t>(std::countr_zero(starts));
  }
  if (i == n) return n;
  alignas(16) char padded[2 * kBlock];
  _mm_store_si128(reinterpret_cast<__m128i*>(padded), _mm_setzero_si128());
  _mm_store_si128(reinterpret_cast<__m128i*>(padded + kBlock), _mm_setzero_si128());
  std::memcpy(padded, p + i, n - i);
  uint32_t starts = startsAt(padded);
  return starts != 0 ? i + static_cast<size_t>(std::countr_zero(starts)) : n;
}

__attribute__((target("avx2"))) char* avx2PutRuns(char* p, const char16_t* codes, size_t n) {
  return putRunsBody(p, codes, n);
}

#endif

}  // namespace quillpage
