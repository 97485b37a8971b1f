// The two byte loops every line goes through, in one portable kernel and,
// on x86-64, SSE2 and AVX2 kernels chosen once at run time. Every kernel
// gives exactly the portable kernel's results; only the speed differs.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillpage {

// The kernels load whole vectors: they may read this many bytes past the
// end of what they are given (never store past what the caller reserved).
inline constexpr size_t kKernelOverRead = 64;

// Where the scan of a line stopped.
struct LineScan {
  size_t lineEnd;  // offset of the first line feed, or the length scanned
  size_t special;  // offset of the first special byte before lineEnd, else lineEnd
};

struct ByteKernels {
  const char* name;
  // Finds the first line feed of p[0, n) and the first byte before it that
  // is special: below 0x20 or 0x7F, and with highSpecial also 0x80 and up.
  // REQUIRES: p[0, n + kKernelOverRead) readable.
  LineScan (*scanLine)(const char* p, size_t n, bool highSpecial);
  // Copies n bytes to out with a backslash before each "(", ")" and
  // backslash; returns the end. REQUIRES: room for 2 * n + 32 bytes at out,
  // p[0, n + kKernelOverRead) readable.
  char* (*escapeCopy)(char* out, const char* p, size_t n);
};

// The portable kernel: the reference of the others.
const ByteKernels& portableKernels();

// The fastest kernel this processor runs.
const ByteKernels& bestKernels();

// A kernel by name ("portable", "sse2", "avx2"), or null when this build
// or processor has none of that name. Tests run every kernel through it.
const ByteKernels* kernelsNamed(std::string_view name);

}  // namespace quillpage
