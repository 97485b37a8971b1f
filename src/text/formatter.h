// Turns each input line into output lines for the page writer: the line
// number in front, form-feed lines as column breaks (the text after the
// form feed a line of its own), tabs expanded, long lines wrapped into
// pieces of the column's width or cut at it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "layout/geometry.h"
#include "core/output_sink.h"
#include "text/input_source.h"

namespace quillpage {

// Writes the line-number prefix "%7lu:" so that it ends just before end;
// returns its first character. Numbers of 8 digits and more widen it.
char* writeLinePrefix(char* end, uint32_t number);

class PdfWriter;

// Formats the whole input under title, starting on a new page and ending
// its last page. A read error ends the input; in.error() tells of it.
// Returns the characters that had no glyph and print as ?. Out is the
// PostScript output (OutputSink) or a PdfWriter, chosen once for a run.
template <typename Out>
uint64_t formatFile(InputSource& in, Out& out, LayoutState& layout, std::string_view title,
                    bool lineNumbers);
extern template uint64_t formatFile(InputSource&, OutputSink&, LayoutState&, std::string_view,
                                    bool);
extern template uint64_t formatFile(InputSource&, PdfWriter&, LayoutState&, std::string_view,
                                    bool);

}  // namespace quillpage
