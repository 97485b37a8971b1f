#include "text/formatter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/byte_kernels.h"
#include "layout/geometry_for_tests.h"
#include "layout/glyph_planes.h"
#include "layout/line_number.h"
#include "layout/page_cursor.h"
#include "layout/recording_writer_for_tests.h"

namespace quillpage {
namespace {

struct Options {
  bool lineNumbers = false;
  bool wrap = true;
  int16_t tabStop = 8;
  int16_t columns = 1;
  TextEncoding encoding = TextEncoding::ascii;
};

// What the input laid out, as the writer recorded it.
RecordingWriter layOut(std::string input, const Options& o) {
  PageGeometry g = geometryForTests(
      {.columns = o.columns, .wrap = o.wrap, .tabStop = o.tabStop, .encoding = o.encoding});
  RecordingWriter writer;
  PageCursor cursor(g, writer, &bestKernels());
  InputSource in(std::move(input));
  formatFile(in, cursor, "t", o.lineNumbers);
  return writer;
}

// The whole record: file and page lines, the pieces as "C.L [K ][+N ]TEXT",
// "/" and "|" where a column and a page end.
std::string format(std::string input, Options o = {}) { return layOut(std::move(input), o).record; }

// Only the pieces and the ends of columns and pages.
std::string lines(std::string input, Options o = {}) {
  return layOut(std::move(input), o).pieces();
}

// The text of each output line, its leading blanks included, with its
// wrapped pieces joined again: a continued piece ("K") goes onto the one
// before.
std::vector<std::string> joinedLines(const std::string& pieces) {
  std::vector<std::string> joined;
  size_t start = 0;
  while ((start = pieces.find_first_not_of("/|", start)) != std::string::npos) {
    size_t end = pieces.find('\n', start);
    std::string piece = pieces.substr(start, end - start);
    start = end + 1;
    piece.erase(0, piece.find(' ') + 1);  // the slot
    bool continued = piece.rfind("K ", 0) == 0;
    if (continued) piece.erase(0, 2);
    if (piece[0] == '+') {
      size_t space = piece.find(' ');
      piece.replace(0, space + 1, std::stoul(piece.substr(1, space - 1)), ' ');
    }
    if (continued) {
      joined.back() += piece;
    } else {
      joined.push_back(piece);
    }
  }
  return joined;
}

TEST(FormatFile, EmptyInputsAndEmptyLines) {
  EXPECT_EQ(format(""), "file t\n");
  EXPECT_EQ(format("\n"), "file t\npage 1 1\n|\n");
}

TEST(FormatFile, WrapsIntoPiecesOfTheLineWidth) {
  std::string c90(90, 'a'), c91 = c90 + "b", c180 = c90 + c90;
  EXPECT_EQ(lines(c90 + "\n"), "0.0 " + c90 + "\n|");
  EXPECT_EQ(lines(c91 + "\n"), "0.0 " + c90 + "\n0.1 K b\n|");
  EXPECT_EQ(lines(c180 + "\n"), "0.0 " + c90 + "\n0.1 K " + c90 + "\n|");
}

TEST(FormatFile, CutsWithoutWrapping) {
  std::string text(200, 'x');
  EXPECT_EQ(lines(text + "\n", {.wrap = false}), "0.0 " + std::string(90, 'x') + "\n|");
}

TEST(FormatFile, LineNumbers) {
  std::string input;
  for (int i = 1; i <= 10; ++i) input += "abc\n";
  std::string out = lines(input, {.lineNumbers = true});
  EXPECT_EQ(out.substr(0, 17), "0.0 +6 1:abc\n0.1 ");
  EXPECT_NE(out.find("\n0.9 +5 10:abc\n"), std::string::npos);
  std::string longLine(100, 'y');
  EXPECT_EQ(lines(longLine + "\n", {.lineNumbers = true}),
            "0.0 +6 1:" + std::string(82, 'y') + "\n0.1 K " + std::string(18, 'y') + "\n|");
}

TEST(FormatFile, FormFeedLines) {
  Options two{.columns = 2};
  // Before any text: ignored.
  EXPECT_EQ(lines("\f\na\n"), "0.0 a\n|");
  // Later: ends the column, here the page.
  EXPECT_EQ(lines("a\n\f\nb\n"), "0.0 a\n|0.0 b\n|");
  // Two in a row in the first of two columns: the second stays empty.
  EXPECT_EQ(lines("a\n\f\n\f\nb\n", two), "0.0 a\n/|0.0 b\n|");
  // After one: the second column.
  EXPECT_EQ(lines("a\n\f\nb\n", two), "0.0 a\n/1.0 b\n|");
  // Blanks and tabs before it still make a form-feed line.
  EXPECT_EQ(lines("a\n \t \f\nb\n"), "0.0 a\n|0.0 b\n|");
  // After other text it stays in the text.
  EXPECT_EQ(lines("a\fb\n"), "0.0 a\fb\n|");
}

// The text after a form feed is a line of its own: after the break, or
// after the break ignored before any text. Only blanks after it are nothing.
TEST(FormatFile, TextAfterAFormFeed) {
  Options two{.columns = 2};
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      {"a\n\fSection 2\nb\n", {}, "0.0 a\n|0.0 Section 2\n0.1 b\n|"},
      {"\fSection 1\n", {}, "0.0 Section 1\n|"},
      {"a\n \t \f  indented\n", {}, "0.0 a\n|0.0 +2 indented\n|"},
      // The rest is tested for a form feed again: two breaks, as two lines.
      {"a\n\f \fX\n", two, "0.0 a\n/|0.0 X\n|"},
      {"a\n\fX\fY\n", {}, "0.0 a\n|0.0 X\fY\n|"},
      // Only blanks after it: as a form-feed line alone, nothing shown, no room taken.
      {"a\n\f \t \nb\n", two, "0.0 a\n/1.0 b\n|"},
      // Numbered and wrapped like any line.
      {"a\n\fb\nc\n", {.lineNumbers = true}, "0.0 +6 1:a\n|0.0 +6 2:b\n0.1 +6 3:c\n|"},
      {"\f" + std::string(95, 'w') + "\n", {}, "0.0 " + std::string(90, 'w') + "\n0.1 K wwwww\n|"},
      {"\f\t" + std::string(2, 'x') + "\n", {.lineNumbers = true}, "0.0 +6 1:        xx\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input;
}

TEST(FormatFile, FormFeedAfterAFullPageAddsNoPage) {
  std::string page;
  for (int i = 0; i < 69; ++i) page += "x\n";
  std::string text = format(page + "\f\ny\n");
  EXPECT_EQ(text.find("page 3"), std::string::npos);
  EXPECT_NE(text.find("\n0.68 x\n|\npage 2 2\n0.0 y\n|\n"), std::string::npos);
}

TEST(FormatFile, FormFeedLinesAreNotNumbered) {
  EXPECT_EQ(lines("a\n\f\nb\n", {.lineNumbers = true}), "0.0 +6 1:a\n|0.0 +6 2:b\n|");
}

TEST(FormatFile, Tabs) {
  EXPECT_EQ(lines("a\tb\n"), "0.0 a       b\n|");
  EXPECT_EQ(lines("\tb\n"), "0.0 +8 b\n|");
  EXPECT_EQ(lines("abcdefgh\tb\n"), "0.0 abcdefgh        b\n|");
  EXPECT_EQ(lines("\tb\n", {.lineNumbers = true, .tabStop = 3}), "0.0 +6 1: b\n|");
}

TEST(FormatFile, LongTabExpansionLosesNothing) {
  // 8000 tabs become 64000 blanks: 711 pieces of blanks, then 10 blanks and
  // z, the 22nd line of the 11th page.
  std::string text = format(std::string(8000, '\t') + "z\n");
  EXPECT_NE(text.find("\npage 11 11\n0.21 K +10 z\n|\n"), std::string::npos);
  EXPECT_EQ(text.find("page 12"), std::string::npos);
}

TEST(FormatFile, PiecesCutWhileTabsExpand) {
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      // 180 characters exactly: a piece of blanks, then one; no empty third.
      {std::string(22, '\t') + "abcd\n", {}, "0.1 K +86 abcd\n|"},
      // A tab across the cut: its blanks end one piece and begin the next.
      {std::string(88, 'a') + "\tb\n", {}, "0.0 " + std::string(88, 'a') + "  \n0.1 K +6 b\n|"},
      // Cutting stops the expansion at the width; nothing after it shows.
      {std::string(8000, '\t') + "z\n", {.wrap = false}, "|"},
      {"ab\t" + std::string(100, 'c') + "\n",
       {.wrap = false},
       "0.0 ab      " + std::string(82, 'c') + "\n|"},
      // A stop wider than the line: 201 characters make three pieces.
      {"\tx\n", {.tabStop = 200}, "0.2 K +20 x\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input.size();
}

TEST(FormatFile, ReadingInTextMode) {
  EXPECT_EQ(lines("last"), "0.0 last\n|");
  EXPECT_EQ(lines("crlf\r\nnext\n"), "0.0 crlf\n0.1 next\n|");
  EXPECT_EQ(lines("lone\rcr\n"), "0.0 lone\rcr\n|");
  EXPECT_EQ(lines("text\x1ahidden\n"), "0.0 text\n|");
  EXPECT_EQ(lines(std::string("nul\0hidden\nnext\n", 16)), "0.0 nul\n0.1 next\n|");
}

TEST(FormatFile, OverlongLinesAreReadInPieces) {
  std::string out = lines(std::string(10000, 'q') + "\n", {.lineNumbers = true, .wrap = false});
  EXPECT_EQ(out, "0.0 +6 1:" + std::string(82, 'q') + "\n0.1 +6 2:" + std::string(82, 'q') + "\n|");
  // Without numbers the limit is 8191: the second piece is 1809 long. Its
  // 21 pieces follow the first one's 92 (the 23rd line on to the 43rd of
  // page 2), the first of them not continuing a line.
  std::string plain = lines(std::string(10000, 'q') + "\n", {.wrap = true});
  std::string q90(90, 'q');
  EXPECT_NE(plain.find("\n0.22 K q\n0.23 " + q90 + "\n"), std::string::npos);  // 8191 = 91 x 90 + 1
  EXPECT_NE(plain.find("\n0.43 K qqqqqqqqq\n|"), std::string::npos);           // 1809 = 20 x 90 + 9
}

// A numbered line is read 8183 characters at a time, whether its pieces
// are wrapped or cut; each read makes a numbered line of its own.
TEST(FormatFile, NumberedOverlongLinesWrapInReadsOf8183) {
  std::string out = lines(std::string(10000, 'q') + "\n", {.lineNumbers = true});
  EXPECT_EQ(joinedLines(out), (std::vector<std::string>{"      1:" + std::string(8183, 'q'),
                                                        "      2:" + std::string(1817, 'q')}));
}

std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

constexpr Options kUtf8{.encoding = TextEncoding::utf8};

// Under -X utf-8 a column is a character: tab stops, wrapping, cutting and
// the number prefix count characters, whatever their bytes. ж stands for a
// plane beyond 0, é for plane 0 beyond ASCII. A line all in plane 0 is laid
// out as the bytes of its slots (é as \xE9); a line with any character
// beyond it as characters, which the record shows in UTF-8.
TEST(FormatUtf8, ColumnsAreCharacters) {
  ASSERT_EQ(findGlyph(U'ж').value().plane, 3);
  const std::string e = "\xE9", zh = "\xD0\xB6", nfd = "e\xCC\x81";
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      // A tab after characters of two and three bytes, a letter and its
      // mark, a wide character's '?' and blank, a dropped zero-width space.
      {"\xC3\xA9\tb\n", kUtf8, "0.0 " + e + "       b\n|"},
      {nfd + "\tb\n", kUtf8, "0.0 " + e + "       b\n|"},
      {"\xE6\xBC\xA2\tb\n", kUtf8, "0.0 ?       b\n|"},
      {"\xE2\x80\x8B\xC3\xA9\tb\n", kUtf8, "0.0 " + e + "       b\n|"},
      {zh + zh + "\tb\n", kUtf8, "0.0 " + zh + zh + "      b\n|"},
      // The signature at the start takes no column.
      {"\xEF\xBB\xBF\t\xC3\xA9\n", kUtf8, "0.0 +8 " + e + "\n|"},
      // Wrapping: 91 characters are a piece of 90 and one, never a cut
      // inside a character or between a letter and its mark.
      {repeated("\xC3\xA9", 91) + "\n", kUtf8, "0.0 " + repeated(e, 90) + "\n0.1 K " + e + "\n|"},
      {repeated(nfd, 91) + "\n", kUtf8, "0.0 " + repeated(e, 90) + "\n0.1 K " + e + "\n|"},
      {repeated(zh, 91) + "\n", kUtf8, "0.0 " + repeated(zh, 90) + "\n0.1 K " + zh + "\n|"},
      // (The é of the second piece is a character of ж's line, so in UTF-8.)
      {std::string(89, 'a') + zh + "\xC3\xA9\n", kUtf8,
       "0.0 " + std::string(89, 'a') + zh + "\n0.1 K \xC3\xA9\n|"},
      // A wide tab stop across the cut, after a character of two bytes.
      {zh + "\tb\n",
       {.tabStop = 100, .encoding = TextEncoding::utf8},
       "0.0 " + zh + std::string(89, ' ') + "\n0.1 K +10 b\n|"},
      // Cutting keeps the first 90 characters.
      {repeated(zh, 100) + "\n",
       {.wrap = false, .encoding = TextEncoding::utf8},
       "0.0 " + repeated(zh, 90) + "\n|"},
      {"ab\t" + repeated("\xC3\xA9", 100) + "\n",
       {.wrap = false, .encoding = TextEncoding::utf8},
       "0.0 ab      " + repeated(e, 82) + "\n|"},
      // The number prefix takes its 8 columns before the characters.
      {zh + "\n", {.lineNumbers = true, .encoding = TextEncoding::utf8}, "0.0 +6 1:" + zh + "\n|"},
      {"\xC3\xA9\tb\n",
       {.lineNumbers = true, .tabStop = 3, .encoding = TextEncoding::utf8},
       "0.0 +6 1:" + e + "   b\n|"},
      {repeated(zh, 100) + "\n",
       {.lineNumbers = true, .encoding = TextEncoding::utf8},
       "0.0 +6 1:" + repeated(zh, 82) + "\n0.1 K " + repeated(zh, 18) + "\n|"},
      {repeated("\xC3\xA9", 100) + "\n",
       {.lineNumbers = true, .wrap = false, .encoding = TextEncoding::utf8},
       "0.0 +6 1:" + repeated(e, 82) + "\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input;
}

TEST(FormatUtf8, AsciiLinesAndOtherEncodingsKeepTheirBytes) {
  const std::string input = "a\tb(c)\n" + std::string(100, 'x') + "\n\xC3\xA9\n";
  const std::string third = "0.3 +6 3:";
  std::string ascii = lines(input, {.lineNumbers = true});
  EXPECT_NE(ascii.find("\n" + third + "\xC3\xA9\n"), std::string::npos);
  EXPECT_EQ(lines(input, {.lineNumbers = true, .encoding = TextEncoding::latin1}), ascii);
  std::string utf8 = lines(input, {.lineNumbers = true, .encoding = TextEncoding::utf8});
  EXPECT_EQ(utf8.substr(0, utf8.find(third)), ascii.substr(0, ascii.find(third)));
}

TEST(FormatUtf8, CountsCharactersWithoutAGlyph) {
  struct {
    TextEncoding encoding;
    uint64_t missing;
  } cases[] = {{TextEncoding::utf8, 3}, {TextEncoding::latin1, 0}, {TextEncoding::ascii, 0}};
  for (const auto& c : cases) {
    PageGeometry g = geometryForTests({.encoding = c.encoding});
    RecordingWriter writer;
    PageCursor cursor(g, writer, &bestKernels());
    // A wide character, a mark that composes with nothing, a Hebrew letter.
    InputSource in("\xE6\xBC\xA2\nq\xCC\x81\n\xD7\x90 \xC3\xA9\n");
    EXPECT_EQ(formatFile(in, cursor, "t", false), c.missing);
  }
}

// A line longer than a read is read in pieces; a character the cut falls in
// goes whole to the next piece.
TEST(FormatUtf8, ReadsOfLongLinesKeepCharactersWhole) {
  const std::string zh = "\xD0\xB6", box = "\xE2\x94\x80";
  // 8,190 bytes are 91 pieces, the last 22 on page 2: the character's line
  // is the 23rd there.
  struct {
    size_t before;  // ASCII bytes before the character
    std::string character;
    Options options;
    std::string lastLine;
  } cases[] = {
      {8190, "\xC3\xA9", kUtf8, "0.22 \xE9z\n|"},
      {8190, box, kUtf8, "0.22 " + box + "z\n|"},
      {8189, box, kUtf8, "0.22 " + box + "z\n|"},
      {8188, "\xF0\x9F\x98\x80", kUtf8, "0.22 ? z\n|"},
      {8182,
       zh,
       {.lineNumbers = true, .wrap = false, .encoding = TextEncoding::utf8},
       "0.1 +6 2:" + zh + "z\n|"},
  };
  for (const auto& c : cases) {
    std::string out = lines(std::string(c.before, 'a') + c.character + "z\n", c.options);
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 3) + 1), c.lastLine) << c.before;
  }
}

}  // namespace
}  // namespace quillpage
