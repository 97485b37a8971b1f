// The page cursor for a PDF document: the same moves the PostScript page
// writer makes on LayoutState (a page opens with its first line, a column
// or the page ends right after the line that fills it), with the events
// going to a PdfWriter. The formatter calls these by the same names, so it
// drives either writer.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/geometry.h"
#include "pdf/pdf_writer.h"

namespace quillpage {

void beginFile(PdfWriter& pdf, LayoutState& layout, std::string_view title);
void emitLine(PdfWriter& pdf, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece);
void emitLine(PdfWriter& pdf, LayoutState& layout, const char16_t* text, int32_t length,
              bool firstPiece);
void nextColumn(PdfWriter& pdf, LayoutState& layout);
void endFile(PdfWriter& pdf, LayoutState& layout);

}  // namespace quillpage
