/*
 * Lays lines out through a page cursor into a recording writer, then compares the recorded text to
 * see which column and slot each piece took and where columns and pages end. Cursor bundles what
 * one test needs, and Block turns a string into classified lines for the fast path. Expectations
 * read either the whole record or pieces(), which drops its file, page and end lines.
 */
#include "layout/page_cursor.h"

#include <gtest/gtest.h>

#include <string>

#include "layout/geometry_for_tests.h"
#include "layout/recording_writer_for_tests.h"

namespace quillpage {
namespace {

struct Cursor {
  explicit Cursor(PageOptions options = {}, bool columnRuns = false)
      : geometry(geometryForTests(options)), writer(columnRuns) {}

  PageGeometry geometry;
  RecordingWriter writer;
  // Members are initialised in declaration order, so geometry and writer must stay above the
  // cursor built from them.
  PageCursor cursor{geometry, writer, &portableKernels()};

  void line(std::string_view piece, bool first = true) {
    cursor.emitLine(piece.data(), static_cast<int32_t>(piece.size()), first);
  }
};

TEST(PageCursor, PagesOpenWithTheirFirstPieceAndCountPerFile) {
  Cursor c({.linesPerColumn = 2});
  c.cursor.beginFile("one");
  for (const char* s : {"a", "b", "c"}) c.line(s);
  c.cursor.endFile();
  c.cursor.beginFile("two");
  c.line("d");
  // The page with d is still open: endDocument closes it without an endFile.
  c.cursor.endDocument();
  EXPECT_EQ(c.writer.record,
            "file one\npage 1 1\n0.0 a\n0.1 b\n|\npage 2 2\n0.0 c\n|\n"
            "file two\npage 1 3\n0.0 d\n|\nend 3\n");
}

TEST(PageCursor, BlankPiecesTakeTheirSlotAndMarksGoWithText) {
  Cursor c;
  c.cursor.beginFile("t");
  c.line("first");
  c.line("  rest", false);
  c.line("   ", false);
  c.line("");
  c.line("x");
  // The two blank lines use up slots 2 and 3 unrecorded, so x lands in slot 4.
  EXPECT_EQ(c.writer.pieces(), "0.0 first\n0.1 K +2 rest\n0.4 x\n");
}

TEST(PageCursor, ColumnsFillInTurnThenANewPage) {
  Cursor c({.columns = 2, .linesPerColumn = 2});
  c.cursor.beginFile("t");
  for (const char* s : {"a", "b", "c", "d", "e"}) c.line(s);
  c.cursor.endFile();
  EXPECT_EQ(c.writer.pieces(), "0.0 a\n0.1 b\n/1.0 c\n1.1 d\n|0.0 e\n|");
}

TEST(PageCursor, AColumnOfTheDefaultPageHoldsItsSlots) {
  for (int16_t limit : {0, 3}) {
    Cursor c({.linesPerColumn = limit});
    EXPECT_EQ(c.geometry.columnSlots, limit > 0 ? limit : 69);
    c.cursor.beginFile("t");
    for (int i = 0; i < c.geometry.columnSlots; ++i) c.line("x");
    EXPECT_EQ(c.writer.record.back(), '\n');
    EXPECT_EQ(c.writer.pieces().back(), '|') << limit;  // the last slot ended the page
    c.cursor.endFile();
    // With page lines dropped, an empty page's | would stand right after the first.
    EXPECT_EQ(c.writer.pieces().find("||"), std::string::npos);  // no empty page follows
  }
}

TEST(PageCursor, NextColumnWithoutAnOpenPageDoesNothing) {
  Cursor c({.columns = 2});
  c.cursor.beginFile("t");
  c.line("a");
  c.cursor.nextColumn();
  c.cursor.nextColumn();  // ends the page
  for (int i = 0; i < 100000; ++i) c.cursor.nextColumn();
  c.line("b");
  c.cursor.endDocument();
  EXPECT_EQ(c.writer.record, "file t\npage 1 1\n0.0 a\n/\n|\npage 2 2\n0.0 b\n|\nend 2\n");
}

TEST(PageCursor, FastPathPiecesWithoutTheirLeadingSpaces) {
  Cursor c;
  c.cursor.beginFile("t");
  std::string text = "   ab" + std::string(kKernelOverRead, ' ');
  c.cursor.emitPlainPiece(2, text.data(), 5, true);
  c.cursor.emitPlainPiece(0, text.data(), 3, false);  // blanks alone: the slot stays empty
  // The prefix has six spaces before its 7, recorded as +6; the one blank stays inside the text.
  c.cursor.emitNumberedPiece(7, 1, text.data() + 3, 2);
  EXPECT_EQ(c.writer.pieces(), "0.0 +5 ab\n0.2 +6 7: ab\n");
}

// The plain lines of text, classified as the input reader does it.
struct Block {
  explicit Block(std::string input) : text(std::move(input)) {
    // Taken before the padding is added, so that classify and the lines stop at the input's own
    // end.
    size_t size = text.size();
    text.append(kKernelOverRead, '\0');
    bits.assign((size + 63) / 64 + 3, 0);
    portableKernels().classify(text.data(), size, false, bits.data());
    // This keeps pointers into text and bits, so neither may change or move afterwards.
    lines = PlainLines(text.data(), bits.data(), 0, size, 8191);
  }
  std::string text;
  std::vector<uint64_t> bits;
  PlainLines lines;
};

// A writer that takes columns gets the same slots as pieces one at a time.
TEST(PageCursor, ColumnRunsTakeTheSameSlots) {
  std::string input;
  for (int i = 0; i < 150; ++i) input += std::string(i % 5, '\t') + std::string(i % 97, 'w') + "\n";
  for (bool numbered : {false, true}) {
    std::string records[2];
    for (bool runs : {false, true}) {
      Cursor c({.columns = 2, .linesPerColumn = 40}, runs);
      // The lines are used up by takePlainLines, so each run needs a fresh block.
      Block block(input);
      PlainLines& lines = block.lines;
      uint32_t number = 1;
      c.cursor.beginFile("t");
      c.cursor.takePlainLines(plainShape(c.geometry, numbered), lines, number);
      c.cursor.endDocument();
      EXPECT_EQ(number, 151u);
      records[runs] = c.writer.record;
    }
    EXPECT_EQ(records[1], records[0]) << numbered;
    // The 150 lines need at least 150 slots and a page has 80, so the comparison covers a page
    // change.
    EXPECT_NE(records[0].find("page 2 2\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillpage
