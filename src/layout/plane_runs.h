// How a text of glyph codes (plane << 8 | slot) is cut into runs, each
// shown in one plane's font: a run takes the plane of its first character
// outside ASCII and lasts while that plane holds the characters. ASCII
// stands at its own codes in every plane, so it never breaks a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillpage {

// An overstruck character carries its style in the code's top bits, which
// no plane reaches: bold (X backspace X) and underlined (_ backspace X).
inline constexpr char16_t kBoldGlyph = 0x4000;
inline constexpr char16_t kUnderlinedGlyph = 0x8000;
inline constexpr char16_t kGlyphStyles = kBoldGlyph | kUnderlinedGlyph;

inline char16_t styleOf(char16_t glyph) { return static_cast<char16_t>(glyph & kGlyphStyles); }
inline char16_t unstyled(char16_t glyph) { return static_cast<char16_t>(glyph & 0x3FFF); }

// The end of the run from start whose glyphs all have the style of the
// first, as far as mask tells styles apart.
inline size_t styleRunEnd(const char16_t* glyphs, size_t start, size_t length, char16_t mask) {
  unsigned style = glyphs[start] & mask;
  size_t i = start + 1;
  while (i < length && (glyphs[i] & mask) == style) ++i;
  return i;
}

inline int planeOf(char16_t glyph) { return glyph >> 8; }

// Every bit any of the glyphs sets, four glyphs a step: styles, planes.
inline unsigned glyphBits(const char16_t* glyphs, size_t length) {
  uint64_t all = 0;
  size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    uint64_t word;
    std::memcpy(&word, glyphs + i, sizeof word);
    all |= word;
  }
  for (; i < length; ++i) all |= glyphs[i];
  return static_cast<unsigned>((all | all >> 16 | all >> 32 | all >> 48) & 0xFFFF);
}

inline bool anyStyled(const char16_t* glyphs, size_t length) {
  return (glyphBits(glyphs, length) & kGlyphStyles) != 0;
}

// Whether every glyph is a slot of plane 0 without a style: a text that a
// writer may show as bytes.
inline bool allInPlaneZero(const char16_t* glyphs, size_t length) {
  return glyphBits(glyphs, length) < 0x100;
}

inline bool inEveryPlane(char16_t glyph) { return glyph < 0x80; }

// Whether glyph belongs to the run whose plane is plane (-1 while the run
// has met no character outside ASCII, which then sets it).
inline bool joinsRun(char16_t glyph, int& plane) {
  bool ascii = inEveryPlane(glyph);
  if (!ascii & (plane < 0)) plane = planeOf(glyph);
  return ascii | (planeOf(glyph) == plane);
}

// The end of the run that starts at start; plane receives its plane (0 for
// a run of ASCII alone).
inline size_t runEnd(const char16_t* glyphs, size_t start, size_t length, int& plane) {
  plane = -1;
  size_t i = start;
  while (i < length && joinsRun(glyphs[i], plane)) ++i;
  if (plane < 0) plane = 0;
  return i;
}

}  // namespace quillpage
