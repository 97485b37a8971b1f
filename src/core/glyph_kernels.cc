#include "core/glyph_kernels.h"

#include <bit>
#include <cstring>

#include "core/literal.h"
#include "core/word_bytes.h"

namespace quillpage {

namespace {

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// The bounds on the second byte rule out overlong forms and surrogates.
size_t decodeOneCharacter(const uint8_t* p, size_t left, const GlyphCodeTable& table,
                          char16_t& code) {
  uint8_t lead = p[0];
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  uint32_t c;
  size_t length;
  if (lead >= 0xC2 && lead < 0xE0) {
    if (left < 2 || !isContinuation(p[1])) return 0;
    c = (lead & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    length = 2;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    uint8_t low = lead == 0xE0 ? 0xA0 : 0x80;
    uint8_t high = lead == 0xED ? 0x9F : 0xBF;
    if (left < 3 || p[1] < low || p[1] > high || !isContinuation(p[2])) return 0;
    c = (lead & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    length = 3;
  } else {
    return 0;
  }
  code = glyphCodeOf(table, c);
  return code != 0 ? length : 0;
}

// ASCII eight bytes a step while it lasts, the rest a character a step.
Utf8Decoded portableDecodeUtf8(const uint8_t* p, size_t n, const GlyphCodeTable& table,
                               char16_t* out) {
  size_t i = 0;
  size_t o = 0;
  while (i < n) {
    if (n - i >= 8) {
      uint64_t word = loadWord(reinterpret_cast<const char*>(p + i));
      if ((word & kHigh) == 0) {
        for (size_t k = 0; k < 8; ++k) out[o + k] = p[i + k];
        i += 8;
        o += 8;
        continue;
      }
    }
    size_t length = decodeOneCharacter(p + i, n - i, table, out[o]);
    if (length == 0) break;
    i += length;
    ++o;
  }
  return {i, o};
}

// Eight starts a step, from three loads: the bytes that are E2 before 80
// before A8 or A9 (which differ in the lowest bit only), found without a
// branch a byte, since prose beyond ASCII has many E2 (dashes, quotes).
size_t portableFindSeparator(const char* p, size_t n) {
  size_t i = 0;
  for (; i + 10 <= n; i += 8) {
    uint64_t starts = bytesEqual(loadWord(p + i), 0xE2) & bytesEqual(loadWord(p + i + 1), 0x80) &
                      bytesEqual(loadWord(p + i + 2) | kOnes, 0xA9);
    if (starts != 0) return i + static_cast<size_t>(std::countr_zero(starts)) / 8;
  }
  for (; i + 2 < n; ++i) {
    if (p[i] == '\xE2' && p[i + 1] == '\x80' && (p[i + 2] == '\xA8' || p[i + 2] == '\xA9')) {
      return i;
    }
  }
  return n;
}

char* portablePutRuns(char* p, const char16_t* codes, size_t n) {
  *p++ = '[';
  for (size_t i = 0; i < n;) {
    if (i > 0) *p++ = ' ';
    char* digit = p;
    std::memcpy(p, "0 (", 3);
    p += 3;
    int plane = -1;
    for (; i < n; ++i) {
      if (joinsPlainRun(codes[i], plane)) {
        *p++ = static_cast<char>(codes[i] & 0xff);
      } else if (codes[i] < 0x80) {
        p = putEscaped(p, static_cast<char>(codes[i]));
      } else {
        break;  // another plane's
      }
    }
    *digit = static_cast<char>('0' + (plane < 0 ? 0 : plane));
    *p++ = ')';
  }
  *p++ = ']';
  return p;
}

}  // namespace quillpage
