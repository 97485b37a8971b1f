// The glyph planes: re-encodings of the body font, each 256 slots, that
// together reach every glyph with a code point. Every plane keeps ASCII at
// its own codes; plane 0 is laid out as Windows-1252.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillpage {

inline constexpr int kPlaneSlots = 256;

// The number of planes, plane 0 included.
int glyphPlaneCount();

// The glyph name in a slot, without the slash; nullptr for .notdef and for
// a plane that does not exist.
const char* planeGlyphName(int plane, uint8_t slot);

struct PlaneSlot {
  uint8_t plane;
  uint8_t slot;
};

// Where a code point's glyph is; nullopt when the font has none. No-break
// space gives plane 0's space; the soft hyphen has a look-alike instead.
std::optional<PlaneSlot> findGlyph(char32_t codePoint);

// What a character without a glyph of its own prints: the glyphs, as codes
// (plane << 8 | slot), of what it means (a compatibility decomposition, a
// blank for a space separator, the hyphen for U+2010 and U+2011), two
// columns for a wide one. Empty for one that shows nothing (soft hyphen,
// zero-width characters); nullopt when there is none.
std::optional<std::u16string_view> findLookalike(char32_t codePoint);

// The character a slot's glyph stands for, the lowest when several share
// it; 0 for an empty slot. In a plane above 0 each character has a slot of
// its own, so there the answer is the one character findGlyph puts there.
char32_t slotCodePoint(int plane, uint8_t slot);

// The character of a Windows-1252 byte; 0 for the five undefined bytes.
char32_t cp1252ToUnicode(uint8_t byte);

// The canonical composition of base and mark when it has a glyph, else 0.
char32_t composeMarks(char32_t base, char32_t mark);

// General category Mn or Me.
bool isCombiningMark(char32_t codePoint);

// East Asian Width Wide or Fullwidth.
bool isWide(char32_t codePoint);

}  // namespace quillpage
