#include "postscript/page_writer.h"

namespace quillpage {

namespace {

bool needsEscape(char c) { return c == '(' || c == ')' || c == '\\'; }

// " Y X" with a leading blank.
void writePosition(OutputSink& out, const LayoutState& layout) {
  out.put(' ');
  out.number(layout.y);
  out.put(' ');
  out.number(layout.x);
}

}  // namespace

void writePSString(OutputSink& out, const char* text, int32_t length) {
  out.put('(');
  const char* end = text + length;
  const char* run = text;
  for (const char* p = text; p < end; ++p) {
    if (!needsEscape(*p)) continue;
    out.write(run, static_cast<size_t>(p - run));
    out.put('\\');
    run = p;  // the character itself starts the next run
  }
  out.write(run, static_cast<size_t>(end - run));
  out.put(')');
}

void beginFile(LayoutState& layout, std::string_view title) {
  layout.filePage = 1;
  layout.pageOpen = false;
  layout.fileTitle = title;
}

void beginPage(OutputSink& out, LayoutState& layout) {
  out.write("%%Page: ");
  out.number(layout.filePage);
  out.put(' ');
  out.number(layout.documentPage);
  out.write("\n(");
  out.number(layout.filePage);
  out.write(") ");
  writePSString(out, layout.fileTitle);
  out.write(" StartPage\n");
  layout.x = layout.marginLeft;
  layout.y = layout.topY;
  layout.column = 0;
  layout.columnLine = 1;
  layout.pageOpen = true;
}

void emitLine(OutputSink& out, LayoutState& layout, const char* text, int32_t length,
              bool firstPiece) {
  if (!layout.pageOpen) beginPage(out, layout);
  int32_t blanks = 0;
  while (blanks < length && text[blanks] == ' ') ++blanks;
  if (blanks < length) {
    if (!firstPiece) {
      out.number(layout.y);
      out.put(' ');
      out.number(layout.x);
      out.write(" K ");
    }
    writePSString(out, text + blanks, length - blanks);
    writePosition(out, layout);
    if (blanks > 0) {
      out.put(' ');
      out.number(blanks);
      out.write(" L\n");
    } else {
      out.write(" T\n");
    }
  }
  ++layout.columnLine;
  layout.y -= (layout.bodySize * 11) / 10;
  if (layout.y < layout.bottomY) {
    nextColumn(out, layout);
  } else if (layout.linesPerColumn > 0 && layout.columnLine > layout.linesPerColumn) {
    nextColumn(out, layout);
  }
}

void nextColumn(OutputSink& out, LayoutState& layout) {
  layout.columnLine = 1;
  // Past the last column the page has ended; beginPage resets the cursor,
  // so moving it further would only run the counters toward overflow.
  if (layout.column >= layout.columns) return;
  ++layout.column;
  if (layout.column == layout.columns) {
    endPage(out, layout);
    return;
  }
  layout.x += layout.columnWidth + layout.columnGap;
  layout.y = layout.topY;
}

void endPage(OutputSink& out, LayoutState& layout) {
  out.write("EndPage\n");
  ++layout.filePage;
  ++layout.documentPage;
  layout.pageOpen = false;
}

void endFile(OutputSink& out, LayoutState& layout) {
  if (layout.pageOpen) endPage(out, layout);
}

void writeTrailer(OutputSink& out, const LayoutState& layout) {
  out.write("%%Trailer\n%%Pages: ");
  out.number(layout.documentPage - 1);
  out.put('\n');
}

}  // namespace quillpage
