// The faces whose widths the documents know: their glyph widths (in
// thousandths of the font size), by which both writers fit titles to their
// room and a PDF places its text; their font descriptor numbers, and the
// font of fonts-urw-base35 whose glyphs a PDF embeds when a face shows
// glyphs beyond plane 0. Only these faces can be named in a PDF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quillpage {

// The name is held in place rather than pointed at: a table of pointers
// would be relocated, page by page, at every start of the program, used or
// not. The longest name of these faces has 20 characters.
inline constexpr size_t kGlyphNameRoom = 22;

struct GlyphWidth {
  char name[kGlyphNameRoom];
  int16_t width;
};

struct FaceMetrics {
  const char* name;      // as documents name it: "Times-Roman"
  const char* file;      // its .afm and .otf in fonts-urw-base35, without the suffix
  const char* fontName;  // the /FontName inside that program
  int16_t fixedWidth;    // of every glyph when the face is fixed-pitch, else 0
  int16_t missingWidth;  // of .notdef: a slot without a glyph
  int16_t bbox[4];       // llx lly urx ury
  int16_t capHeight;
  int16_t italicAngle;
  int16_t stemV;
  int32_t flags;             // of the font descriptor
  const GlyphWidth* widths;  // by name, for a face that is not fixed-pitch
  size_t widthCount;
};

// The face of that exact name; nullptr for a face without metrics.
const FaceMetrics* findFaceMetrics(std::string_view name);

// The width of a glyph; a null name or one the face lacks is .notdef.
int16_t glyphWidth(const FaceMetrics& face, const char* glyphName);

// The glyph a code shows through the faces' own encoding (the standard
// encoding, which a PostScript font keeps under -X ascii); nullptr where
// that encoding has none.
const char* standardGlyphName(uint8_t code);

// The package that holds the fonts whose glyphs a PDF embeds.
inline constexpr std::string_view kFontPackage = "fonts-urw-base35";

}  // namespace quillpage
