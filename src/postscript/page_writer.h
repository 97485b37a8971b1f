// Page sections, line commands and the trailer. Lines arrive one at a time;
// a page opens with the first line for it, and a column (or the page) ends
// right after the line that fills it.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/geometry.h"
#include "postscript/output_sink.h"

namespace quillpage {

// A PostScript string literal: a backslash before "(", ")" and backslash,
// and every byte below 0x20 and 0x7F as a three-digit octal escape, so that
// no text can end a line of the document or reach the printer as a control
// character. Bytes of 0x80 and above stay as they are.
void writePSString(OutputSink& out, const char* text, int32_t length);
inline void writePSString(OutputSink& out, std::string_view text) {
  writePSString(out, text.data(), static_cast<int32_t>(text.size()));
}

void beginFile(LayoutState& layout, std::string_view title);
void beginPage(OutputSink& out, LayoutState& layout);
// firstPiece is false for the continuation of a wrapped line.
void emitLine(OutputSink& out, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece);
void nextColumn(OutputSink& out, LayoutState& layout);
void endPage(OutputSink& out, LayoutState& layout);
void endFile(OutputSink& out, LayoutState& layout);
void writeTrailer(OutputSink& out, const LayoutState& layout);

}  // namespace quillpage
