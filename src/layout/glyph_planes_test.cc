#include "layout/glyph_planes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

namespace quillpage {
namespace {

constexpr int kAnyPlaneAboveZero = -1;

std::string nameOf(PlaneSlot at) {
  const char* name = planeGlyphName(at.plane, at.slot);
  return name ? name : "(notdef)";
}

TEST(FindGlyph, CharactersWithGlyphs) {
  struct {
    char32_t codePoint;
    int plane;
    int slot;  // checked in plane 0 only: the other planes' order follows the glyph set
    const char* name;
  } cases[] = {
      {U'A', 0, 'A', "A"},
      {U' ', 0, ' ', "space"},
      {U'~', 0, '~', "asciitilde"},
      {U'\'', 0, 0x27, "quotesingle"},
      {U'`', 0, 0x60, "grave"},
      {U'\u00E9', 0, 0xE9, "eacute"},
      {U'\u00FF', 0, 0xFF, "ydieresis"},
      {U'\u20AC', 0, 0x80, "Euro"},
      {U'\u2014', 0, 0x97, "emdash"},
      {U'\u2019', 0, 0x92, "quoteright"},
      {U'\u0178', 0, 0x9F, "Ydieresis"},
      {U'\u00A0', 0, 0x20, "space"},
      {U'\u0100', 1, 0x80, "Amacron"},  // the first code point after plane 0's
      {U'\u0410', kAnyPlaneAboveZero, 0, "afii10017"},
      {U'\u03A9', kAnyPlaneAboveZero, 0, "uni03A9"},
      {U'\u2126', kAnyPlaneAboveZero, 0, "uni2126"},
      {U'\u2500', kAnyPlaneAboveZero, 0, "SF100000"},
      {U'\u0390', kAnyPlaneAboveZero, 0, "iotadieresistonos"},
      {U'\uFB01', kAnyPlaneAboveZero, 0, "fi"},
  };
  for (const auto& c : cases) {
    auto at = findGlyph(c.codePoint);
    ASSERT_TRUE(at) << std::hex << uint32_t(c.codePoint);
    EXPECT_EQ(nameOf(*at), c.name) << std::hex << uint32_t(c.codePoint);
    if (c.plane == kAnyPlaneAboveZero) {
      EXPECT_GT(at->plane, 0) << c.name;
      EXPECT_GE(at->slot, 0x80) << c.name;
    } else {
      EXPECT_EQ(at->plane, c.plane) << c.name;
      EXPECT_EQ(at->slot, c.slot) << c.name;
    }
  }
}

TEST(FindGlyph, CharactersWithout) {
  const char32_t cases[] = {
      0x0000, 0x0009,  0x001F,   0x007F,   0x0080,     0x0085, 0x009F,  // controls
      0x0301, 0x05D0,  0x07FF,   0x0800,                                // marks, Hebrew, edges
      0x00AD, 0x2003,  0x2010,   0x200B,   0xFF21,                      // have look-alikes
      0x4E00, 0x1F600, 0xEFBF,   0xF8FF,                                // CJK, emoji, private use
      0xD800, 0xFFFF,  0x10FFFF, 0x110000, 0xFFFFFFFF,
  };
  for (char32_t c : cases) EXPECT_FALSE(findGlyph(c)) << std::hex << uint32_t(c);
}

// The look-alike as the characters whose glyphs it shows.
std::u16string glyphsOf(std::u32string_view text) {
  std::u16string codes;
  for (char32_t c : text) {
    auto at = findGlyph(c);
    codes.push_back(at ? static_cast<char16_t>(at->plane << 8 | at->slot) : u'\0');
  }
  return codes;
}

TEST(FindLookalike, WhatACharacterWithoutGlyphPrints) {
  struct {
    char32_t codePoint;
    std::u32string_view shows;
  } cases[] = {
      // Space separators: a blank, two for the wide one.
      {0x2000, U" "}, {0x2003, U" "}, {0x2009, U" "}, {0x200A, U" "}, {0x202F, U" "},
      {0x205F, U" "}, {0x1680, U" "}, {0x3000, U"  "},
      // Hyphens.
      {0x2010, U"-"}, {0x2011, U"-"},
      // Fullwidth forms are wide: the letter and a blank.
      {0xFF21, U"A "}, {0xFF41, U"a "}, {0xFF10, U"0 "}, {0xFF5E, U"~ "}, {0xFFE0, U"\u00A2 "},
      // Subscript digits; the font has the superscript ones.
      {0x2080, U"0"}, {0x2082, U"2"}, {0x2089, U"9"}, {0x208A, U"+"},
      // Ligatures the font lacks, Roman numerals, enclosed and styled forms.
      {0x01C4, U"D\u017D"}, {0x01C9, U"lj"}, {0x2167, U"VIII"}, {0x2177, U"viii"},
      {0x2460, U"1"}, {0x2469, U"10"}, {0x2487, U"(20)"}, {0x2153, U"1\u20443"},
      {0x1D400, U"A"}, {0x1D7D8, U"0"}, {0x2102, U"C"}, {0x02B0, U"h"},
      {0x33A1, U"m2"}, {0x3372, U"da"},
      // Canonical equivalents: the Greek question mark, the letters with oxia.
      {0x037E, U";"}, {0x1F71, U"\u03AC"}, {0x212B, U"\u00C5"},
      // A halfwidth form of a glyph the font has.
      {0xFFE8, U"\u2502"},
      // Characters that show nothing.
      {0x00AD, U""}, {0x200B, U""}, {0x200C, U""}, {0x200D, U""}, {0x2060, U""}, {0xFEFF, U""},
  };
  for (const auto& c : cases) {
    auto glyphs = findLookalike(c.codePoint);
    ASSERT_TRUE(glyphs) << std::hex << uint32_t(c.codePoint);
    EXPECT_EQ(*glyphs, glyphsOf(c.shows)) << std::hex << uint32_t(c.codePoint);
  }
}

TEST(FindLookalike, NoneForTheseCharacters) {
  const char32_t cases[] = {
      U'A',   0x00A0, 0x00E9, 0xFB01, 0x2074, 0x2002,  // a glyph of their own
      0x0301, 0x20DD,                                  // marks compose or drop
      0x2028, 0x2029,                                  // line ends, not look-alikes
      0x3392, 0x3250,                                  // wide, but three columns
      0x4E00, 0x05D0, 0x1F600, 0x0085, 0xE000, 0xD800, 0x10FFFF, 0x110000,
  };
  for (char32_t c : cases) EXPECT_FALSE(findLookalike(c)) << std::hex << uint32_t(c);
}

// Over every code point: a look-alike only where there is no glyph, made of
// glyphs that findGlyph gives, and two columns for a wide character.
TEST(FindLookalike, OnlyWithoutAGlyphAndOfGlyphs) {
  size_t found = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    auto glyphs = findLookalike(c);
    if (!glyphs) continue;
    ++found;
    ASSERT_FALSE(findGlyph(c)) << std::hex << uint32_t(c);
    ASSERT_FALSE(isCombiningMark(c)) << std::hex << uint32_t(c);
    EXPECT_EQ(glyphs->size() == 2 || !isWide(c), true) << std::hex << uint32_t(c);
    for (char16_t code : *glyphs) {
      int plane = code >> 8;
      auto slot = static_cast<uint8_t>(code);
      ASSERT_LT(plane, glyphPlaneCount()) << std::hex << uint32_t(c);
      ASSERT_NE(planeGlyphName(plane, slot), nullptr) << std::hex << uint32_t(c);
      auto back = findGlyph(slotCodePoint(plane, slot));
      ASSERT_TRUE(back) << std::hex << uint32_t(c);
      EXPECT_EQ(back->plane << 8 | back->slot, code) << std::hex << uint32_t(c);
    }
  }
  EXPECT_GT(found, 1700u);
}

TEST(GlyphPlanes, AsciiAtItsOwnCodesInEveryPlane) {
  ASSERT_GT(glyphPlaneCount(), 1);
  for (int plane = 0; plane < glyphPlaneCount(); ++plane) {
    for (int slot = 0; slot < 0x80; ++slot) {
      const char* name = planeGlyphName(plane, slot);
      if (slot < 0x20 || slot == 0x7F) {
        EXPECT_EQ(name, nullptr) << plane << " " << slot;
        continue;
      }
      ASSERT_NE(name, nullptr) << plane << " " << slot;
      EXPECT_STREQ(name, planeGlyphName(0, slot)) << plane << " " << slot;
    }
    EXPECT_STREQ(planeGlyphName(plane, 0x27), "quotesingle");
    EXPECT_STREQ(planeGlyphName(plane, 0x60), "grave");
  }
  EXPECT_EQ(planeGlyphName(-1, 'A'), nullptr);
  EXPECT_EQ(planeGlyphName(glyphPlaneCount(), 'A'), nullptr);
}

// Every code point with a glyph reaches a named slot; the upper slots of
// planes 1 and on are each reached once, filled in code point order.
TEST(GlyphPlanes, LookupAndPlanesAgree) {
  std::map<std::pair<int, int>, char32_t> reachedBy;
  int lastOrder = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    auto at = findGlyph(c);
    if (!at) continue;
    ASSERT_NE(planeGlyphName(at->plane, at->slot), nullptr) << std::hex << uint32_t(c);
    if (at->plane == 0) continue;
    ASSERT_GE(at->slot, 0x80) << std::hex << uint32_t(c);
    EXPECT_TRUE(reachedBy.emplace(std::pair(at->plane, at->slot), c).second);
    int order = at->plane * kPlaneSlots + at->slot;
    EXPECT_GT(order, lastOrder) << std::hex << uint32_t(c);
    lastOrder = order;
  }
  size_t named = 0;
  for (int plane = 1; plane < glyphPlaneCount(); ++plane)
    for (int slot = 0x80; slot < kPlaneSlots; ++slot)
      named += planeGlyphName(plane, slot) != nullptr;
  EXPECT_EQ(reachedBy.size(), named);
}

// slotCodePoint undoes findGlyph: exactly above plane 0, and with the
// lowest of the characters that share a slot in plane 0.
TEST(GlyphPlanes, SlotCodePointUndoesFindGlyph) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    auto at = findGlyph(c);
    if (!at) continue;
    char32_t back = slotCodePoint(at->plane, at->slot);
    if (at->plane > 0) {
      ASSERT_EQ(back, c) << std::hex << uint32_t(c);
    } else {
      ASSERT_LE(back, c) << std::hex << uint32_t(c);
      ASSERT_NE(back, 0u) << std::hex << uint32_t(c);
    }
  }
  for (int plane = 0; plane < glyphPlaneCount(); ++plane) {
    EXPECT_EQ(slotCodePoint(plane, '\''), U'\'');
    EXPECT_EQ(slotCodePoint(plane, '`'), U'`');
    EXPECT_EQ(slotCodePoint(plane, 0x1F), 0u);
  }
  EXPECT_EQ(slotCodePoint(0, 0x80), U'\u20AC');  // Euro
  EXPECT_EQ(slotCodePoint(0, 0xA0), 0u);        // no-break space is shown by 0x20
  EXPECT_EQ(slotCodePoint(-1, 'A'), 0u);
  EXPECT_EQ(slotCodePoint(glyphPlaneCount(), 'A'), 0u);
}

TEST(Cp1252, BytesToCharactersAndPlaneZero) {
  struct {
    uint8_t byte;
    char32_t codePoint;
  } cases[] = {
      {0x00, 0x00},   {0x09, 0x09},   {0x41, 0x41},   {0x7F, 0x7F},   {0x80, 0x20AC},
      {0x81, 0},      {0x8D, 0},      {0x8F, 0},      {0x90, 0},      {0x9D, 0},
      {0x8C, 0x0152}, {0x97, 0x2014}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xFF, 0x00FF},
  };
  for (const auto& c : cases) EXPECT_EQ(cp1252ToUnicode(c.byte), c.codePoint) << int(c.byte);
  // Plane 0 shows each byte as Windows-1252 does, and ? where it shows nothing.
  for (int byte = 0x80; byte < kPlaneSlots; ++byte) {
    char32_t c = cp1252ToUnicode(byte);
    if (c == 0) {
      EXPECT_STREQ(planeGlyphName(0, byte), "question") << byte;
    } else if (c != 0xA0 && c != 0xAD) {
      auto at = findGlyph(c);
      ASSERT_TRUE(at) << byte;
      EXPECT_EQ(at->plane, 0) << byte;
      EXPECT_EQ(at->slot, byte) << byte;
    }
  }
  EXPECT_STREQ(planeGlyphName(0, 0xA0), "space");
  EXPECT_STREQ(planeGlyphName(0, 0xAD), "hyphen");
}

TEST(ComposeMarks, PairsWithAndWithoutGlyph) {
  struct {
    char32_t base;
    char32_t mark;
    char32_t composed;
  } cases[] = {
      {U'e', 0x0301, U'\u00E9'},
      {U'A', 0x030A, U'\u00C5'},
      {U'u', 0x0308, U'\u00FC'},
      {U'\u03CA', 0x0301, U'\u0390'},
      {U'c', 0x030C, U'\u010D'},
      {U'=', 0x0338, U'\u2260'},
      {U'\u0418', 0x0306, U'\u0419'},
      {U'q', 0x0301, 0},
      {U'e', 0x0323, 0},
      {0x0301, U'e', 0},
      {U'e', U'e', 0},
      {0, 0x0301, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(composeMarks(c.base, c.mark), c.composed)
        << std::hex << uint32_t(c.base) << "+" << uint32_t(c.mark);
}

TEST(CharacterClasses, CombiningMarksAndWide) {
  struct {
    char32_t codePoint;
    bool mark;
    bool wide;
  } cases[] = {
      {U'A', false, false},   {0x02FF, false, false},   {0x0300, true, false},
      {0x036F, true, false},  {0x0370, false, false},   {0x0488, true, false},  // Me
      {0x20DD, true, false},  {0x0378, false, false},   {0x1100, false, true},
      {0x1160, false, false}, {0x3000, false, true},    {0x3099, true, true},
      {0x4E00, false, true},  {0xAC00, false, true},    {0xFF01, false, true},
      {0xFF61, false, false}, {0x1F600, false, true},   {0x2FFFD, false, true},
      {0xE0100, true, false}, {0x10FFFF, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isCombiningMark(c.codePoint), c.mark) << std::hex << uint32_t(c.codePoint);
    EXPECT_EQ(isWide(c.codePoint), c.wide) << std::hex << uint32_t(c.codePoint);
  }
}

}  // namespace
}  // namespace quillpage
