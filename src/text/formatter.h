// Turns each input line into output lines for the page writer: the line
// number in front, form-feed lines as column breaks (the text after the
// form feed a line of its own), tabs expanded, long lines wrapped into
// pieces of the column's width or cut at it. A line longer than a read is
// one line all the same, laid out a read at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "layout/page_cursor.h"
#include "text/input_source.h"

namespace quillpage {

// Formats the whole input under title, starting on a new page and ending
// its last page, through the cursor to its writer. A read error ends the
// input; in.error() tells of it. Returns the characters that had no glyph
// and print as ?.
uint64_t formatFile(InputSource& in, PageCursor& cursor, std::string_view title, bool lineNumbers);

}  // namespace quillpage
