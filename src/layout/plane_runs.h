// How a text of glyph codes (plane << 8 | slot) is cut into runs, each
// shown in one plane's font: a run takes the plane of its first character
// outside ASCII and lasts while that plane holds the characters. ASCII
// stands at its own codes in every plane, so it never breaks a run.
#pragma once

#include <cstddef>

namespace quillpage {

inline int planeOf(char16_t glyph) { return glyph >> 8; }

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
