// The page cursor for a PDF document: the same moves the PostScript page
// writer makes on LayoutState (a page opens with its first line, a column
// or the page ends right after the line that fills it), with the events
// going to a PdfWriter. The formatter calls these by the same names, so it
// drives either writer.
#pragma once

#include <cstddef>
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
// The fast path's pieces, as the PostScript page writer has them (with the
// same REQUIRES).
void emitPlainPiece(PdfWriter& pdf, LayoutState& layout, size_t blanks, const char* text,
                    size_t length, bool firstPiece);
void emitNumberedPiece(PdfWriter& pdf, LayoutState& layout, uint32_t number, size_t blanks,
                       const char* text, size_t length);
void nextColumn(PdfWriter& pdf, LayoutState& layout);
void endFile(PdfWriter& pdf, LayoutState& layout);

}  // namespace quillpage
