// The fonts of a document whose text is not plain ASCII: each face is
// defined once a glyph plane, re-encoded by Level 1 operators only, with
// /question in every slot whose glyph the printer's font lacks. A Latin-1
// document uses plane 0 alone; a UTF-8 document uses every plane and the
// procedures that show a text of several runs.
#pragma once

#include <string>
#include <string_view>

#include "core/output_sink.h"
#include "layout/text_decoder.h"

namespace quillpage {

// 0 for ASCII (the fonts keep their own encoding), else the planes in use.
int documentPlanes(TextEncoding encoding);

// The procedure RE and the vectors P0 up to the last plane.
void writePlaneVectors(OutputSink& out, int planes);

// The name under which face number face is defined in plane plane.
std::string planeFontKey(int face, int plane);

// Defines the base font once a plane under planeFontKey.
void writeReencodedFace(OutputSink& out, int face, std::string_view baseName, int planes);

// "/NAMEn /KEY findfont SIZE scalefont def" for planes 1 and up, then the
// array NAMEA of every plane's font, plane 0 being NAME itself.
void writePlaneFonts(OutputSink& out, std::string_view name, int face, int32_t size, int planes);

// R shows the runs of a body line side by side, each at x + column x CW in
// its plane's font (Courier's glyphs are all one width); Sh, Wd and CentreA
// show, measure and centre a text that is a string or an array of plane
// numbers and strings. Only a UTF-8 document needs them.
void writeRunProcedures(OutputSink& out);

}  // namespace quillpage
