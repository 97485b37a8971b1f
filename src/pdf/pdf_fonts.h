// The fonts of a PDF document: every face it names, each shown through the
// glyph planes. Plane 0 is Windows-1252 (/WinAnsiEncoding); a plane above 0
// is spelt out glyph by glyph (/Differences) with a /ToUnicode map, and a
// face shown in such a plane is embedded from fonts-urw-base35, since a
// viewer's own fonts need not hold those glyphs. Only the planes a document
// shows become font objects; they are written at its end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "layout/face_metrics.h"
#include "pdf/pdf_output.h"

namespace quillpage {

// The metrics of a face a PDF can name; throws JobEnd (status 1) for any
// other, so a run can refuse it before its output is opened.
const FaceMetrics& requirePdfFace(const std::string& name, const std::string& programName);

// The UTF-16 code units of c in hex, four digits each, as a /ToUnicode map
// and a text string spell a character.
std::string hexUnits(char32_t c);

class PdfFonts {
 public:
  // The font programs are read from fontFolder, which ends in a slash.
  PdfFonts(std::string programName, std::string fontFolder);

  // The index of a face, added when first named. Throws JobEnd (status 1)
  // for a face the PDF writer has no metrics for.
  int face(const std::string& name);

  // Notes that a plane of a face is shown. The first plane above 0 of a
  // face makes sure its font program can be read, else throws JobEnd
  // (status 1) naming the package that holds it.
  void use(int face, int plane);

  // Width of a slot in thousandths of the font size.
  int32_t width(int face, int plane, uint8_t slot);

  // Writes the font objects, numbered from first on, and the resources
  // dictionary (object resources) that names them; returns one more than
  // the highest number used.
  uint32_t write(PdfOutput& out, uint32_t first, uint32_t resources);

 private:
  struct Face {
    const FaceMetrics* metrics;
    std::vector<bool> planes;                                       // shown
    bool embedded = false;                                          // shown in a plane above 0
    std::vector<std::unique_ptr<std::array<int16_t, 256>>> widths;  // by plane, made when asked
  };

  const std::array<int16_t, 256>& widths(Face& face, int plane);

  std::string programName_;
  std::string fontFolder_;
  std::vector<Face> faces_;
};

// The name a content stream gives a face's plane: "/F0.1".
std::string fontResourceName(int face, int plane);

// A Type 1 font program split as a PDF font file stream needs it: the clear
// part up to eexec, the encrypted part, and the trailer of zeros.
struct FontProgram {
  std::string bytes;
  size_t clearLength = 0;
  size_t encryptedLength = 0;
  size_t trailerLength = 0;
};

// Splits the bytes of a .t1 file; false when they are not a Type 1 program.
bool splitFontProgram(FontProgram& program);

}  // namespace quillpage
