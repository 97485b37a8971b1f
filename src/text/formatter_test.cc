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
  using namespace std::string_literals;
  EXPECT_EQ(lines("last"), "0.0 last\n|");
  EXPECT_EQ(lines("crlf\r\nnext\n"), "0.0 crlf\n0.1 next\n|");
  EXPECT_EQ(lines("lone\rcr\n"), "0.0 lone\rcr\n|");
  // NUL and byte 26 are characters of a column each; 26s and line ends at
  // the end of the input are padding and show nothing.
  EXPECT_EQ(lines("nul\0shown\nnext\n"s), "0.0 nul\0shown\n0.1 next\n|"s);
  EXPECT_EQ(lines("\0\tb\x1a\tc\n"s), "0.0 \0       b\x1a      c\n|"s);
  EXPECT_EQ(lines("text\x1ashown\n\x1a\x1a\r\n\x1a"), "0.0 text\x1ashown\n|");
  EXPECT_EQ(lines("a\n\x1a\nb\n"), "0.0 a\n0.1 \x1a\n0.2 b\n|");
}

struct Piece {
  int slot;  // counted on from the first page's first, 69 a page
  bool continued;
  std::string text;  // its blanks written out
  bool operator==(const Piece&) const = default;
};

void PrintTo(const Piece& p, std::ostream* os) {
  *os << p.slot << (p.continued ? " K " : " ") << p.text.size() << ":" << p.text.substr(0, 20);
}

// The pieces of a record of one column, in order.
std::vector<Piece> piecesOf(const std::string& record) {
  std::vector<Piece> result;
  int page = -1;
  for (size_t start = 0, end; start < record.size(); start = end + 1) {
    end = record.find('\n', start);
    std::string line = record.substr(start, end - start);
    if (line.rfind("page ", 0) == 0) ++page;
    size_t dot = line.find('.'), space = line.find(' ');
    if (dot == std::string::npos || dot > space || line.rfind("page ", 0) == 0) continue;
    Piece piece{page * 69 + std::stoi(line.substr(dot + 1)), false, line.substr(space + 1)};
    if (piece.text.rfind("K ", 0) == 0) {
      piece.continued = true;
      piece.text.erase(0, 2);
    }
    if (piece.text[0] == '+') {
      size_t blanks = piece.text.find(' ');
      piece.text.replace(0, blanks + 1, std::stoul(piece.text.substr(1, blanks - 1)), ' ');
    }
    result.push_back(piece);
  }
  return result;
}

// How lines, each written out whole (tabs expanded, the prefix in front),
// are laid out in one column: a piece of every 90 columns, all but a
// line's first continued, a cut line's first alone; a piece of blanks
// alone takes its slot and shows nothing.
std::vector<Piece> laidOut(const std::vector<std::string>& expanded, bool wrap = true) {
  std::vector<Piece> result;
  int slot = 0;
  for (const std::string& line : expanded) {
    size_t at = 0;
    do {
      std::string text = line.substr(at, 90);
      if (text.find_first_not_of(' ') != std::string::npos) result.push_back({slot, at > 0, text});
      ++slot;
      at += 90;
    } while (wrap && at < line.size());
  }
  return result;
}

// A line longer than a read (8191 characters, 8183 numbered) is one line
// all the same: numbered once, its pieces continued across the reads, its
// tabs at their true columns, a form feed in it a character, cut once.
TEST(FormatFile, LongLinesAreOneLine) {
  using namespace std::string_literals;
  const std::string a8190(8190, 'a'), q(10000, 'q');
  struct {
    std::string input;
    Options options;
    std::vector<std::string> expanded;
  } cases[] = {
      {q + "\nsecond\n", {}, {q, "second"}},
      {q + "\nsecond\n", {.lineNumbers = true}, {"      1:" + q, "      2:second"}},
      {std::string(8191, 'x') + "\ny", {}, {std::string(8191, 'x'), "y"}},
      {std::string(8191, 'x'), {}, {std::string(8191, 'x')}},
      // A tab across the end of the first read, and right after it.
      {a8190 + "\tb\n", {}, {a8190 + "  b"}},
      {std::string(8183, 'a') + "\tb\n",
       {.lineNumbers = true, .tabStop = 3},
       {"      1:" + std::string(8183, 'a') + "  b"}},
      // A form feed after the line's start is a character; NUL and 26 too.
      {std::string(8191, 'a') + "\fb\n", {}, {std::string(8191, 'a') + "\fb"}},
      {a8190 + "\0\x1az\n"s, {}, {a8190 + "\0\x1az"s}},
      // Blanks and tabs longer than a read lead the line, or are the line.
      {std::string(9000, ' ') + "x\n", {}, {std::string(9000, ' ') + "x"}},
      {std::string(9000, '\t') + "x\n", {}, {std::string(72000, ' ') + "x"}},
      {std::string(9000, ' ') + "\ny\n", {}, {std::string(9000, ' '), "y"}},
      // Cut once; the rest of the line is read and dropped.
      {"ab\t" + q + "\nz\n", {.wrap = false}, {"ab      " + q.substr(0, 82), "z"}},
      {q + "\nz\n", {.lineNumbers = true, .wrap = false}, {"      1:" + q, "      2:z"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(piecesOf(format(c.input, c.options)), laidOut(c.expanded, c.options.wrap))
        << c.input.size() << " " << c.expanded[0].size();
  }
}

// A form feed counts at the true start of a line only, however far the
// blanks before it or after it run.
TEST(FormatFile, FormFeedsBeforeLongBlanks) {
  Options two{.columns = 2};
  const std::string blanks(9000, ' ');
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      {"a\n" + blanks + "\fX\n", {}, "0.0 a\n|0.0 X\n|"},
      {"a\n\f" + blanks + "\nb\n", two, "0.0 a\n/1.0 b\n|"},
      {"a\n\f" + blanks + "\fX\n", two, "0.0 a\n/|0.0 X\n|"},
      // The blanks after the form feed lead the text: 100 pieces of them.
      {"a\n\f" + blanks + "X\n", {}, "0.0 a\n||0.31 K X\n|"},
      {"\f" + blanks + "\t\fX\n", {.lineNumbers = true}, "0.0 +6 1:X\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input.size();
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

// A line longer than a read decodes as it would whole: a character that a
// read cuts, or a mark that begins the next read, joins its neighbours, and
// pieces count characters. (The ж at the end makes the pieces from its read
// on glyph codes, which the record shows in UTF-8.)
TEST(FormatUtf8, LongLinesDecodeAcrossReads) {
  const std::string e = "\xC3\xA9", zh = "\xD0\xB6", box = "\xE2\x94\x80", mark = "\xCC\x81";
  constexpr Options kNumbered{.lineNumbers = true, .encoding = TextEncoding::utf8};
  struct {
    size_t before;  // bytes of 'a' before the character
    std::string character;
    Options options;
    std::string shown;
    size_t columns;  // of what is shown
  } cases[] = {
      {8190, e, kUtf8, e, 1},
      {8190, box, kUtf8, box, 1},
      {8189, box, kUtf8, box, 1},
      {8188, "\xF0\x9F\x98\x80", kUtf8, "? ", 2},
      {8190, "e" + mark, kUtf8, e, 1},  // the mark opens the next read
      {8189, "e" + mark, kUtf8, e, 1},  // the read cuts the mark
      {8188, "e" + mark + mark, kUtf8, e, 1},
      {8182, zh, kNumbered, zh, 1},
  };
  for (const auto& c : cases) {
    RecordingWriter out = layOut(std::string(c.before, 'a') + c.character + zh + "\n", c.options);
    std::string prefix = c.options.lineNumbers ? "      1:" : "";
    EXPECT_EQ(joinedLines(out.pieces()),
              std::vector<std::string>{prefix + std::string(c.before, 'a') + c.shown + zh})
        << c.before;
    size_t columns = prefix.size() + c.before + c.columns + 1;
    EXPECT_EQ(piecesOf(out.record).size(), (columns + 89) / 90) << c.before;
  }
  // A plane 0 character beyond ASCII still waiting in a piece when the next
  // read turns the line to glyph codes stays that character.
  std::string waiting = std::string(8150, 'a') + e + std::string(39, 'a');
  EXPECT_EQ(joinedLines(layOut(waiting + zh + "\n", kUtf8).pieces()),
            std::vector<std::string>{waiting + zh});
  // All in plane 0, it is laid out as bytes, as a line read whole is.
  EXPECT_EQ(lines(repeated(e, 9000) + "\n", kUtf8),
            lines(std::string(9000, '\xE9') + "\n", {.encoding = TextEncoding::latin1}));
  // The input's signature at its start takes no column.
  std::string signed_ = lines("\xEF\xBB\xBF" + std::string(9000, 'a') + zh + "\n", kUtf8);
  EXPECT_EQ(joinedLines(signed_), std::vector<std::string>{std::string(9000, 'a') + zh});
}

// Characters without a glyph count in a long line as in any other, also
// where a cut line drops them.
TEST(FormatUtf8, LongLinesCountCharactersWithoutAGlyph) {
  for (bool wrap : {true, false}) {
    PageGeometry g = geometryForTests({.wrap = wrap, .encoding = TextEncoding::utf8});
    RecordingWriter writer;
    PageCursor cursor(g, writer, &bestKernels());
    InputSource in("\xE6\xBC\xA2" + std::string(9000, 'a') + "\xE6\xBC\xA2\n");
    EXPECT_EQ(formatFile(in, cursor, "t", false), 2u) << wrap;
  }
}

// An overstruck pair is one column: tabs, wrapping, cutting and the number
// prefix count it once, and the writer gets it as one styled glyph.
TEST(FormatOverstrike, PairsTakeOneColumn) {
  const std::string bold = "B\bBo\bol\bld\bd";
  struct {
    const char* name;
    std::string input;
    Options options;
    std::string pieces;
  } cases[] = {
      {"heading", "N\bNA\bAM\bME\bE\n", {}, "0.0 <b>NAME</>\n|"},
      {"a tab after it", bold + "\tx\n", {}, "0.0 <b>Bold</>    x\n|"},
      {"the same tab after plain text", "Bold\tx\n", {}, "0.0 Bold    x\n|"},
      {"underlined after blanks", "   _\bf_\bi_\bl_\be\n", {}, "0.0 +3 <u>file</>\n|"},
      {"numbered", bold + "\n", {.lineNumbers = true}, "0.0 +6 1:<b>Bold</>\n|"},
      {"latin1", "\xE9\b\xE9\n", {.encoding = TextEncoding::latin1}, "0.0 <b>\xC3\xA9</>\n|"},
      {"utf-8", "\xD0\x96\b\xD0\x96\n", kUtf8, "0.0 <b>\xD0\x96</>\n|"},
      {"a lone backspace stays", "a\bb\n", {}, "0.0 a\bb\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.pieces) << c.name;
  // 100 pairs: 90 and 10 columns wrapped, 90 cut.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "x\bx";
  std::string ninety = "<b>" + std::string(90, 'x') + "</>";
  EXPECT_EQ(lines(hundred + "\n"), "0.0 " + ninety + "\n0.1 K <b>xxxxxxxxxx</>\n|");
  EXPECT_EQ(lines(hundred + "\n", {.wrap = false}), "0.0 " + ninety + "\n|");
}

// A line longer than a read has its pairs styled read by read, under every
// encoding: 4,000 pairs are 4,000 columns, and a pair in a later read is
// styled after a first read laid out as bytes.
TEST(FormatOverstrike, LongLinesPairEachRead) {
  std::string pairs;
  for (int i = 0; i < 4000; ++i) pairs += "x\bx";
  for (TextEncoding encoding : {TextEncoding::ascii, TextEncoding::latin1, TextEncoding::utf8}) {
    std::vector<std::string> joined = joinedLines(lines(pairs + "\n", {.encoding = encoding}));
    ASSERT_EQ(joined.size(), 1u);
    std::string bare;
    for (size_t at = 0; (at = joined[0].find("<b>", at)) != std::string::npos; at += 3) {
      size_t end = joined[0].find("</>", at);
      bare += joined[0].substr(at + 3, end - at - 3);
    }
    EXPECT_EQ(bare, std::string(4000, 'x'));
    std::string late = lines(std::string(8500, 'a') + "B\bB\n", {.encoding = encoding});
    EXPECT_NE(late.find("a<b>B</>\n"), std::string::npos);
  }
}

// Under UTF-8 the line and paragraph separators end a line, as a line feed
// does, numbered apart and printing nothing; under the other encodings
// their bytes are text.
TEST(FormatUtf8, LineSeparatorsEndLines) {
  std::string input = "one\xE2\x80\xA8two\xE2\x80\xA9three \xC3\xA9\n";
  EXPECT_EQ(lines(input, {.lineNumbers = true, .encoding = TextEncoding::utf8}),
            "0.0 +6 1:one\n0.1 +6 2:two\n0.2 +6 3:three \xE9\n|");
  const std::string separator = "\xE2\x80\xA8";
  EXPECT_EQ(lines(separator + "a" + separator + "\n", kUtf8), "0.1 a\n|");
  EXPECT_EQ(lines(input, {.encoding = TextEncoding::latin1}).find('\n'), input.size() - 1 + 4);
}

}  // namespace
}  // namespace quillpage
