// The byte kernels of text beyond ASCII: UTF-8 decoded a block at a time
// into glyph codes (plane << 8 | slot), glyph codes written as the
// PostScript runs of their planes, and the line separators found. Each
// kernel (core/byte_kernels.h) has its own; every one gives exactly the
// portable kernel's results.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillpage {

// The glyph codes of the characters below U+10000 that need nothing but
// their glyph, by code point; 0 for every other character (a mark, one
// without a glyph). ASCII maps to itself. The decoder makes it from the
// glyph planes.
struct GlyphCodeTable {
  static constexpr size_t kSize = 0x10000;
  const uint16_t* codes;  // kSize of them and one more, 0, for kernels that read two at once
};

inline uint16_t glyphCodeOf(const GlyphCodeTable& table, uint32_t codePoint) {
  return table.codes[codePoint];
}

// What a decoding kernel took: bytes of the input, codes stored.
struct Utf8Decoded {
  size_t bytes;
  size_t codes;
};

// Room a decoding kernel may store past one code a byte.
inline constexpr size_t kDecodeSlack = 16;

// Decodes the characters at the front of p[0, n) that the table gives a
// code: ASCII, and strict two- and three-byte sequences (no overlong form
// or surrogate). Stops before the first other character, or a sequence
// that n cuts. REQUIRES: room for n + kDecodeSlack codes at out. Reads
// nothing past p + n.
using DecodeUtf8Kernel = Utf8Decoded (*)(const uint8_t* p, size_t n, const GlyphCodeTable& table,
                                         char16_t* out);

// The runs of codes[0, n) as the PostScript writer shows them: "[p (s)
// p (s) ...]", each run's plane, then the literal of its slots. A run
// takes the plane of its first code beyond ASCII and lasts while the codes
// are ASCII or of that plane; ASCII is escaped as core/literal.h says, a
// slot beyond ASCII written as it is. Returns the end. REQUIRES: unstyled
// codes, room for 11 * n + 2 + kRunOverStore bytes at p. Reads nothing past
// codes + n.
inline constexpr size_t kRunOverStore = 16;
using PutRunsKernel = char* (*)(char* p, const char16_t* codes, size_t n);

// The offset of the first line or paragraph separator (U+2028, U+2029:
// E2 80 A8, E2 80 A9) in p[0, n), or n when there is none. Reads nothing
// past n.
using FindSeparatorKernel = size_t (*)(const char* p, size_t n);

// The portable kernels: the reference of the others.
Utf8Decoded portableDecodeUtf8(const uint8_t* p, size_t n, const GlyphCodeTable& table,
                               char16_t* out);
char* portablePutRuns(char* p, const char16_t* codes, size_t n);
size_t portableFindSeparator(const char* p, size_t n);

// The portable steps the fast kernels finish with: one character (its
// length, 0 when the table gives it no code, code set otherwise), and one
// code of a run (whether it joins it unescaped).
size_t decodeOneCharacter(const uint8_t* p, size_t left, const GlyphCodeTable& table,
                          char16_t& code);
inline bool joinsPlainRun(char16_t code, int& plane) {
  if (code < 0x80)
    return code >= 0x20 && code != 0x7f && code != '(' && code != ')' && code != '\\';
  if (plane < 0) plane = code >> 8;
  return (code >> 8) == plane;
}

}  // namespace quillpage
