// A subset of an OpenType face with CFF outlines: only the glyphs a
// document shows, and .notdef, as the bare CFF table that a PDF embeds as
// /FontFile3 /Subtype /Type1C. The glyphs keep their names, which a font's
// /Differences name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/harfbuzz_library.h"

namespace quillpage {

// The whole of a font file. Throws JobEnd (status 1) naming the package
// that holds the fonts when it cannot be read.
std::string readFontFile(const std::string& path, const std::string& programName);

// The CFF table of the subset of fontFile (the bytes of the file at path,
// named in messages) that holds the glyphs named that it has, in any order.
// Throws JobEnd (status 1) when the bytes are not an OpenType face with CFF
// outlines.
std::string subsetFont(const HarfBuzzLibrary& hb, std::string_view fontFile,
                      const std::vector<std::string>& glyphNames, const std::string& path,
                      const std::string& programName);

// The tag of a subset of a face, six capital letters: the same for the same
// glyph names in whichever order, and almost always another for another set.
std::string subsetTag(std::string_view fontName, std::vector<std::string> glyphNames);

}  // namespace quillpage
