// Texts as the PostScript document writes them: string literals, and for
// UTF-8 text beyond plane 0 arrays of plane numbers and literals, shown
// in each plane's font by the prolog's run procedures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/output_sink.h"
#include "layout/plane_runs.h"
#include "layout/text_decoder.h"
#include "layout/title_fit.h"

namespace quillpage {

// A PostScript string literal: a backslash before "(", ")" and backslash,
// and every byte below 0x20 and 0x7F as a three-digit octal escape, so that
// no text can end a line of the document or reach the printer as a control
// character. Bytes of 0x80 and above stay as they are.
void writePSString(OutputSink& out, const char* text, size_t length);
inline void writePSString(OutputSink& out, std::string_view text) {
  writePSString(out, text.data(), text.size());
}

// The text of a title or banner as the prolog's procedures take it: one
// string literal when every character is in plane 0, else (UTF-8 only) an
// array of plane numbers and literals.
std::string documentText(TextEncoding encoding, std::string_view text);
// The same for a text already in glyph codes (plane << 8 | slot), as a
// title fitted to its room is; under -X ascii and latin1 each code is a
// byte of plane 0.
std::string documentText(std::u16string_view glyphs);

// How the document's fonts show a text: under -X ascii in their own
// encoding, else re-encoded as the glyph planes.
inline GlyphCoding postScriptCoding(TextEncoding encoding) {
  return encoding == TextEncoding::ascii ? GlyphCoding::ownEncoding : GlyphCoding::planes;
}

// "[p (s) p (s) ...]": each run's plane, then the literal of its slots.
// REQUIRES: runsRoom(length) bytes at p.
char* putRuns(char* p, const char16_t* text, size_t length);
// A character takes at most 4 bytes of a literal, and a run 7 more (plane,
// blanks, parentheses), so 11 a character and 2 for the brackets bound it.
inline size_t runsRoom(size_t length) { return 11 * length + 2; }

}  // namespace quillpage
