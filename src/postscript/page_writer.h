// Page sections, line commands and the trailer. Lines arrive one at a time;
// a page opens with the first line for it, and a column (or the page) ends
// right after the line that fills it.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/geometry.h"
#include "core/output_sink.h"
#include "postscript/line_commands.h"

namespace quillpage {

// A PostScript string literal: a backslash before "(", ")" and backslash,
// and every byte below 0x20 and 0x7F as a three-digit octal escape, so that
// no text can end a line of the document or reach the printer as a control
// character. Bytes of 0x80 and above stay as they are.
void writePSString(OutputSink& out, const char* text, int32_t length);
inline void writePSString(OutputSink& out, std::string_view text) {
  writePSString(out, text.data(), static_cast<int32_t>(text.size()));
}

// The text of a title or banner as the prolog's procedures take it: one
// string literal when every character is in plane 0, else (UTF-8 only) an
// array of plane numbers and literals.
std::string documentText(const LayoutState& layout, std::string_view text);

void beginFile(LayoutState& layout, std::string_view title);
// The same, named for the output as the formatter names every writer's.
inline void beginFile(OutputSink&, LayoutState& layout, std::string_view title) {
  beginFile(layout, title);
}
void beginPage(OutputSink& out, LayoutState& layout);
// firstPiece is false for the continuation of a wrapped line.
void emitLine(OutputSink& out, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece);
// A piece whose characters are (plane << 8 | slot): shown as runs, each in
// its plane's font; ASCII stays in the plane of the run it falls in.
void emitLine(OutputSink& out, LayoutState& layout, const char16_t* text, int32_t length,
              bool firstPiece);
// The fast path's pieces that go one at a time (a column's go through
// ColumnLines, postscript/line_commands.h), whose text holds no byte below
// 0x20, no 0x7F and (in UTF-8) none of 0x80 and up: blanks before text; and
// a numbered line's first piece, "%7lu:" then blanks then text. REQUIRES:
// layout.kernels, and number below 10,000,000.
void emitPlainPiece(OutputSink& out, LayoutState& layout, size_t blanks, const char* text,
                    size_t length, bool firstPiece);
void emitNumberedPiece(OutputSink& out, LayoutState& layout, uint32_t number, size_t blanks,
                       const char* text, size_t length);

void nextColumn(OutputSink& out, LayoutState& layout);
void endPage(OutputSink& out, LayoutState& layout);
void endFile(OutputSink& out, LayoutState& layout);
void writeTrailer(OutputSink& out, const LayoutState& layout);

}  // namespace quillpage
