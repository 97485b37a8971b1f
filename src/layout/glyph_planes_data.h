// The tables scripts/make_glyph_planes writes into glyph_planes_data.cc.
// Only this floor's lookups (glyph_planes.cc, and the decoder's quick path
// for two-byte characters) read them; everything else asks glyph_planes.h.
// Every array is sorted as its lookup needs; .notdef slots are nullptr.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillpage::glyph_data {

// Code points below this are looked up directly, the rest by binary search.
inline constexpr char32_t kDirectLimit = 0x800;

struct FarSlot {
  char32_t codePoint;
  uint8_t plane;
  uint8_t slot;
};

struct Composition {
  char32_t base;
  char32_t mark;
  char32_t composed;
};

// A character without a glyph of its own: it prints the count glyphs from
// kLookalikeGlyphs[first] on.
struct Lookalike {
  char32_t codePoint;
  uint16_t first;
  uint16_t count;
};

struct CodeRange {
  char32_t lo;
  char32_t hi;  // included
};

// Each name is held in place, so the table needs no relocation at start.
inline constexpr size_t kPlaneNameRoom = 22;

extern const int kPlaneCount;
extern const char kPlaneNames[][256][kPlaneNameRoom];  // "": no glyph

// plane << 8 | slot; 0 (plane 0's .notdef slot 0) means no glyph.
extern const uint16_t kDirectSlots[kDirectLimit];
extern const FarSlot kFarSlots[];  // by code point
extern const size_t kFarSlotCount;

extern const char32_t kCp1252ToUnicode[256];  // 0 for the five undefined bytes

extern const Composition kCompositions[];  // by (base, mark)
extern const size_t kCompositionCount;

extern const Lookalike kLookalikes[];  // by code point
extern const size_t kLookalikeCount;
extern const char16_t kLookalikeGlyphs[];  // plane << 8 | slot

// Bit c % 64 of word c / 64 tells whether c is a combining mark.
extern const uint64_t kCombiningMarkBits[kDirectLimit / 64];
extern const CodeRange kCombiningMarks[];  // general category Mn or Me
extern const size_t kCombiningMarkCount;
extern const CodeRange kWideRanges[];  // East Asian Width W or F
extern const size_t kWideRangeCount;

}  // namespace quillpage::glyph_data
