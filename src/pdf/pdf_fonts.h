// The fonts of a PDF document: every face it names, each shown through the
// glyph planes. Plane 0 is Windows-1252 (/WinAnsiEncoding); a plane above 0
// is spelt out glyph by glyph (/Differences) with a /ToUnicode map, and its
// glyphs are embedded, since a viewer's own fonts need not hold them: a
// subset of the OpenType face of fonts-urw-base35 holding the glyphs a face
// shows in planes above 0, known when the font objects are written at the
// document's end. Plane 0 stays the viewer's standard font. Only the planes
// a document shows become font objects, and the stand-in fonts it shows
// (stand_in_font.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/face_metrics.h"
#include "pdf/pdf_output.h"
#include "pdf/stand_in_font.h"

namespace quillpage {

// The metrics of a face a PDF can name; throws JobEnd (status 1) for any
// other, so a run can refuse it before its output is opened.
const FaceMetrics& requirePdfFace(const std::string& name, const std::string& programName);

// The UTF-16 code units of c in hex, four digits each, as a /ToUnicode map
// and a text string spell a character.
std::string hexUnits(char32_t c);

// A one-byte code in hex, as a /ToUnicode map spells it: "<1F>".
std::string hexSlot(int slot);

// A /ToUnicode map of one-byte codes, of its bfchar and bfrange entries
// (a line each).
std::string toUnicodeCMap(const std::vector<std::string>& chars,
                          const std::vector<std::string>& ranges);

// Where the faces to embed are read from.
inline constexpr std::string_view kOpenTypeFontFolder = "/usr/share/fonts/opentype/urw-base35/";

class PdfFonts {
 public:
  // The font files are read from fontFolder, which ends in a slash.
  PdfFonts(std::string programName, std::string fontFolder);

  // The index of a face, added when first named. Throws JobEnd (status 1)
  // for a face the PDF writer has no metrics for.
  int face(const std::string& name);

  // Notes that a plane of a face is shown. The first plane above 0 of a
  // face makes sure its font file can be read and HarfBuzz loaded, else
  // throws JobEnd (status 1) naming the package that holds it.
  void use(int face, int plane);

  // Notes the slots (the low bytes of glyphs) that a face shows in a
  // plane, whose glyphs its subset holds; plane 0 is never embedded.
  void shown(int face, int plane, const char16_t* glyphs, size_t length) {
    if (plane == 0) return;
    auto& seen = faces_[static_cast<size_t>(face)].shown[static_cast<size_t>(plane)];
    for (size_t i = 0; i < length; ++i) seen[glyphs[i] & 0xff] = 1;
  }

  // The code of a character printed as '?' in the face's stand-in fonts;
  // wide when the '?' advances over the blank after it too.
  StandInCode standIn(int face, char32_t character, bool wide) {
    return standIns_.code(face, character, wide);
  }

  // Width of a slot in thousandths of the font size.
  int32_t width(int face, int plane, uint8_t slot);

  // Writes the font objects, numbered from first on, and the resources
  // dictionary (object resources) that names them; returns one more than
  // the highest number used.
  uint32_t write(PdfOutput& out, uint32_t first, uint32_t resources);

 private:
  struct Face {
    const FaceMetrics* metrics = nullptr;
    std::vector<bool> planes;                                       // shown
    std::vector<std::array<uint8_t, 256>> shown;                    // slots, by plane
    bool embedded = false;                                          // shown in a plane above 0
    std::string fontFile;                                           // its bytes, when embedded
    std::vector<std::unique_ptr<std::array<int16_t, 256>>> widths;  // by plane, made when asked
  };

  const std::array<int16_t, 256>& widths(Face& face, int plane);
  std::string fontPath(const Face& face) const;
  std::vector<std::string> shownGlyphNames(const Face& face) const;

  std::string programName_;
  std::string fontFolder_;
  std::vector<Face> faces_;
  StandInFonts standIns_;
};

// The name a content stream gives a face's plane: "/F0.1".
std::string fontResourceName(int face, int plane);

}  // namespace quillpage
