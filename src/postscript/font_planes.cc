#include "postscript/font_planes.h"

#include "layout/glyph_planes.h"

namespace quillpage {

namespace {

// Copies the font without its FID, puts a fresh copy of the vector in, and
// where the font tells its glyphs (CharStrings) sends every slot it cannot
// show to /question, so an older printer's smaller Courier shows ? in the
// right column rather than nothing. Operands: /key vector /base.
constexpr std::string_view kReencode =
    "/RE { findfont dup length dict begin\n"
    "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
    "  dup length array copy\n"
    "  currentdict /CharStrings known {\n"
    "    0 1 2 index length 1 sub {\n"
    "      2 copy get CharStrings exch known not { 2 copy /question put } if pop\n"
    "    } for\n"
    "  } if\n"
    "  /Encoding exch def currentdict end definefont pop } def\n";

// Every plane shares its lower half (ASCII) with the others: MkPlane puts
// a plane's 128 upper names behind it.
constexpr std::string_view kMakePlane =
    "/MkPlane { 256 array dup 0 Low putinterval dup 128 4 -1 roll putinterval } def\n";

constexpr std::string_view kRunProcedures =
    "/R         { CW mul add /Rx exch def /Ry exch def 0 exch\n"
    "             { dup type /stringtype eq\n"
    "               { exch dup CW mul Rx add Ry moveto 1 index length add exch show }\n"
    "               { BodyFA exch get setfont } ifelse } forall pop BodyF setfont } def\n"
    "/Sh        { exch dup type /stringtype eq { exch 0 get setfont show }\n"
    "             { { dup type /stringtype eq { show } { 1 index exch get setfont } ifelse }\n"
    "               forall 0 get setfont } ifelse } def\n"
    "/Wd        { exch dup type /stringtype eq { exch 0 get setfont stringwidth pop }\n"
    "             { 0 exch { dup type /stringtype eq { stringwidth pop add }\n"
    "               { 2 index exch get setfont } ifelse } forall exch pop } ifelse } def\n"
    "/CentreA   { 2 copy Wd 2 div neg 0 rmoveto } def\n";

// Names of slots first to last, sixteen to a line.
void writeNames(OutputSink& out, int plane, int first, int last) {
  for (int slot = first; slot <= last; ++slot) {
    const char* name = planeGlyphName(plane, static_cast<uint8_t>(slot));
    out.put('/');
    out.write(name != nullptr ? name : ".notdef");
    out.put((slot - first) % 16 == 15 || slot == last ? '\n' : ' ');
  }
}

}  // namespace

int documentPlanes(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::ascii:
      return 0;
    case TextEncoding::latin1:
      return 1;
    case TextEncoding::utf8:
      return glyphPlaneCount();
  }
  return 0;
}

void writePlaneVectors(OutputSink& out, int planes) {
  out.write(kReencode);
  out.write("/Low [\n");
  writeNames(out, 0, 0, 127);
  out.write("] def\n");
  out.write(kMakePlane);
  for (int plane = 0; plane < planes; ++plane) {
    out.print("/P", plane, " [\n");
    writeNames(out, plane, 128, 255);
    out.write("] MkPlane def\n");
  }
}

std::string planeFontKey(int face, int plane) {
  std::string key = "F";
  key.append(std::to_string(face)).append("-P").append(std::to_string(plane));
  return key;
}

void writeReencodedFace(OutputSink& out, int face, std::string_view baseName, int planes) {
  for (int plane = 0; plane < planes; ++plane) {
    out.print("/", planeFontKey(face, plane), " P", plane, " /", baseName, " RE\n");
  }
}

void writePlaneFonts(OutputSink& out, std::string_view name, int face, int32_t size, int planes) {
  for (int plane = 1; plane < planes; ++plane) {
    out.print("/", name, plane, " /", planeFontKey(face, plane), " findfont ", size,
              " scalefont def\n");
  }
  out.print("/", name, "A [", name);
  for (int plane = 1; plane < planes; ++plane) out.print(" ", name, plane);
  out.write("] def\n");
}

void writeRunProcedures(OutputSink& out) { out.write(kRunProcedures); }

}  // namespace quillpage
