// Inside the byte kernels: the x86-64 kernels and the pieces of the
// portable one that they finish their tails with.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/byte_kernels.h"

namespace quillpage {

// The portable scan from offset i, byte by byte and eight bytes a step
// (the tail of a fast kernel), and the portable escape likewise.
LineScan scanLineFrom(const char* p, size_t n, size_t i, bool highSpecial);
LineScan scanTail(const char* p, size_t n, size_t i, bool highSpecial);
char* escapeCopyFrom(char* out, const char* p, size_t n);
char* escapeTail(char* out, const char* p, size_t n);
// Eight bytes escaped without a branch per byte.
char* escapeEightBytes(char* out, const char* p);

// An x86-64 kernel by name when this build and processor have it.
const ByteKernels* x86KernelsNamed(std::string_view name);

}  // namespace quillpage
