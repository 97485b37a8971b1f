// Inside the byte kernels: the x86-64 kernels, and the pieces of the
// portable one they finish their tails with.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/byte_kernels.h"

namespace quillpage {

// The portable escape, eight bytes a step (the tail of a fast kernel).
char* escapeTail(char* out, const char* p, size_t n);
// Eight bytes escaped without a branch per byte.
char* escapeEightBytes(char* out, const char* p);

// True when the processor and the system let AVX2 code run. Every AVX2
// kernel asks this, not __builtin_cpu_supports (see the definition).
bool cpuHasAvx2();

// An x86-64 kernel by name when this build and processor have it.
const ByteKernels* x86KernelsNamed(std::string_view name);

}  // namespace quillpage
