// The byte loops every input goes through, in one portable kernel and, on
// x86-64, SSE2 and AVX2 kernels chosen once at run time: two for every
// input, three for text beyond ASCII (core/glyph_kernels.h), one for the
// PDF's runs of blanks. Every kernel gives exactly the portable kernel's
// results; only the speed differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/glyph_kernels.h"
#include "core/literal.h"

namespace quillpage {

// The kernels load whole vectors: they may read this many bytes past the
// end of what they are given (and never store past what the caller made
// room for).
inline constexpr size_t kKernelOverRead = 64;
// The escape kernels store whole vectors too: up to this many bytes past
// twice what they are given.
inline constexpr size_t kEscapeSlack = 32;

// A special byte: a control byte of the literal rule (core/literal.h; line
// feed, tab, CR, form feed, NUL and byte 26 among them), and with
// highSpecial also 0x80 and up, which need decoding. Text without one
// needs no octal escape: escapeCopy writes its literal.
inline bool isSpecialByte(unsigned char b, bool highSpecial) {
  return isControlByte(b) || (highSpecial && b >= 0x80);
}

struct ByteKernels {
  const char* name;
  // Sets bit i % 64 of bits[i / 64] when p[i] is special, for i below n;
  // the bits of the last word past n are clear. REQUIRES: room for
  // (n + 63) / 64 words at bits, p[0, n + kKernelOverRead) readable.
  void (*classify)(const char* p, size_t n, bool highSpecial, uint64_t* bits);
  // Copies n bytes to out with a backslash before each "(", ")" and
  // backslash; returns the end. REQUIRES: room for 2 * n + kEscapeSlack
  // bytes at out, p[0, n + kKernelOverRead) readable.
  char* (*escapeCopy)(char* out, const char* p, size_t n);
  DecodeUtf8Kernel decodeUtf8;
  PutRunsKernel putRuns;
  FindSeparatorKernel findSeparator;
  // Where the first two blanks in a row begin among the n bytes at p; n
  // when no two do (a PDF marks such runs). REQUIRES: p[0, n +
  // kKernelOverRead) readable.
  size_t (*blankPair)(const char* p, size_t n);
};

// Room for the literal of n bytes without a special byte, parentheses
// included, as escapeCopy writes it.
inline size_t plainLiteralRoom(size_t n) { return 2 * n + kEscapeSlack + 2; }

// The portable kernel: the reference of the others.
const ByteKernels& portableKernels();

// The fastest kernel this processor runs.
const ByteKernels& bestKernels();

// A kernel by name ("portable", "sse2", "avx2"), or null when this build
// or processor has none of that name. Tests run every kernel through it.
const ByteKernels* kernelsNamed(std::string_view name);

}  // namespace quillpage
