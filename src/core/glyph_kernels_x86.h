// Inside the byte kernels: the x86-64 kernels of text beyond ASCII.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/glyph_kernels.h"

namespace quillpage {

#if defined(__x86_64__)
Utf8Decoded sse2DecodeUtf8(const uint8_t* p, size_t n, const GlyphCodeTable& table, char16_t* out);
// With the SSSE3 byte shuffle, which packs the codes of a block in two steps.
Utf8Decoded avx2DecodeUtf8(const uint8_t* p, size_t n, const GlyphCodeTable& table, char16_t* out);
char* sse2PutRuns(char* p, const char16_t* codes, size_t n);
char* avx2PutRuns(char* p, const char16_t* codes, size_t n);
// The AVX2 kernel shares it: a line is a few of its steps.
size_t sse2FindSeparator(const char* p, size_t n);
#endif

}  // namespace quillpage
