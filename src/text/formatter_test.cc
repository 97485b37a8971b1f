#include "text/formatter.h"

#include <gtest/gtest.h>

#include "layout/default_layout_for_tests.h"
#include "layout/glyph_planes.h"

namespace quillpage {
namespace {

struct Options {
  bool lineNumbers = false;
  bool wrap = true;
  int16_t tabStop = 8;
  int32_t columns = 1;
  TextEncoding encoding = TextEncoding::ascii;
};

// The page sections written for the input, without the page comments.
std::string format(std::string input, Options o = {}) {
  LayoutState layout = defaultLayoutForTests(static_cast<int16_t>(o.columns));
  layout.wrapLines = o.wrap;
  layout.tabStop = o.tabStop;
  layout.encoding = o.encoding;
  std::string text;
  OutputSink out(&text);
  InputSource in(std::move(input));
  formatFile(in, out, layout, "t", o.lineNumbers);
  out.flush();
  return text;
}

// Only the line commands, "|" for a column break or page end.
std::string lines(std::string input, Options o = {}) {
  std::string text = format(std::move(input), o), result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("%%Page", 0) == 0 || line.find("StartPage") != std::string::npos) continue;
    result += line == "EndPage" ? "|" : line + "\n";
  }
  return result;
}

// The text of each output line with its wrapped pieces joined again: the
// literal of every line command, a continuation ("K") added to the one
// before. For texts without escapes.
std::vector<std::string> joinedLines(const std::string& commands) {
  std::vector<std::string> joined;
  size_t start = 0;
  while ((start = commands.find('(', start)) != std::string::npos) {
    size_t end = commands.find('\n', start);
    size_t close = commands.rfind(')', end);
    std::string literal = commands.substr(start + 1, close - start - 1);
    if (start >= 3 && commands.compare(start - 3, 3, " K ") == 0) {
      joined.back() += literal;
    } else {
      joined.push_back(literal);
    }
    start = end;
  }
  return joined;
}

TEST(FormatFile, EmptyInputsAndEmptyLines) {
  EXPECT_EQ(format(""), "");
  EXPECT_EQ(format("\n"), "%%Page: 1 1\n(1) (t) StartPage\nEndPage\n");
}

TEST(FormatFile, WrapsIntoPiecesOfTheLineWidth) {
  std::string c90(90, 'a'), c91 = c90 + "b", c180 = c90 + c90;
  EXPECT_EQ(lines(c90 + "\n"), "(" + c90 + ") 78700 2500 T\n|");
  EXPECT_EQ(lines(c91 + "\n"), "(" + c90 + ") 78700 2500 T\n77600 2500 K (b) 77600 2500 T\n|");
  EXPECT_EQ(lines(c180 + "\n"),
            "(" + c90 + ") 78700 2500 T\n77600 2500 K (" + c90 + ") 77600 2500 T\n|");
}

TEST(FormatFile, CutsWithoutWrapping) {
  std::string text(200, 'x');
  EXPECT_EQ(lines(text + "\n", {.wrap = false}), "(" + std::string(90, 'x') + ") 78700 2500 T\n|");
}

TEST(FormatFile, LineNumbers) {
  std::string input;
  for (int i = 1; i <= 10; ++i) input += "abc\n";
  std::string out = lines(input, {.lineNumbers = true});
  EXPECT_EQ(out.substr(0, 24), "(1:abc) 78700 2500 6 L\n(");
  EXPECT_NE(out.find("(10:abc) 68800 2500 5 L\n"), std::string::npos);
  std::string longLine(100, 'y');
  EXPECT_EQ(lines(longLine + "\n", {.lineNumbers = true}),
            "(1:" + std::string(82, 'y') + ") 78700 2500 6 L\n77600 2500 K (" +
                std::string(18, 'y') + ") 77600 2500 T\n|");
}

TEST(FormatFile, FormFeedLines) {
  Options two{.columns = 2};
  // Before any text: ignored.
  EXPECT_EQ(lines("\f\na\n"), "(a) 78700 2500 T\n|");
  // Later: ends the column, here the page.
  EXPECT_EQ(lines("a\n\f\nb\n"), "(a) 78700 2500 T\n|(b) 78700 2500 T\n|");
  // Two in a row in the first of two columns: the second stays empty.
  EXPECT_EQ(lines("a\n\f\n\f\nb\n", two), "(a) 78700 2500 T\n|(b) 78700 2500 T\n|");
  // After one: the second column.
  EXPECT_EQ(lines("a\n\f\nb\n", two), "(a) 78700 2500 T\n(b) 78700 31550 T\n|");
  // Blanks and tabs before it still make a form-feed line.
  EXPECT_EQ(lines("a\n \t \f\nb\n"), "(a) 78700 2500 T\n|(b) 78700 2500 T\n|");
  // After other text it stays in the text, written as an octal escape.
  EXPECT_EQ(lines("a\fb\n"), "(a\\014b) 78700 2500 T\n|");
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
      {"a\n\fSection 2\nb\n", {}, "(a) 78700 2500 T\n|(Section 2) 78700 2500 T\n(b) 77600 2500 T\n|"},
      {"\fSection 1\n", {}, "(Section 1) 78700 2500 T\n|"},
      {"a\n \t \f  indented\n", {}, "(a) 78700 2500 T\n|(indented) 78700 2500 2 L\n|"},
      // The rest is tested for a form feed again: two breaks, as two lines.
      {"a\n\f \fX\n", two, "(a) 78700 2500 T\n|(X) 78700 2500 T\n|"},
      {"a\n\fX\fY\n", {}, "(a) 78700 2500 T\n|(X\\014Y) 78700 2500 T\n|"},
      // Only blanks after it: as a form-feed line alone, nothing shown, no room taken.
      {"a\n\f \t \nb\n", two, "(a) 78700 2500 T\n(b) 78700 31550 T\n|"},
      // Numbered and wrapped like any line.
      {"a\n\fb\nc\n", {.lineNumbers = true},
       "(1:a) 78700 2500 6 L\n|(2:b) 78700 2500 6 L\n(3:c) 77600 2500 6 L\n|"},
      {"\f" + std::string(95, 'w') + "\n", {},
       "(" + std::string(90, 'w') + ") 78700 2500 T\n77600 2500 K (wwwww) 77600 2500 T\n|"},
      {"\f\t" + std::string(2, 'x') + "\n", {.lineNumbers = true}, "(1:        xx) 78700 2500 6 L\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input;
}

TEST(FormatFile, FormFeedAfterAFullPageAddsNoPage) {
  std::string page;
  for (int i = 0; i < 69; ++i) page += "x\n";
  std::string text = format(page + "\f\ny\n");
  EXPECT_EQ(text.find("%%Page: 3"), std::string::npos);
  EXPECT_NE(text.find("%%Page: 2 2\n(2) (t) StartPage\n(y) 78700 2500 T\n"), std::string::npos);
}

TEST(FormatFile, FormFeedLinesAreNotNumbered) {
  EXPECT_EQ(lines("a\n\f\nb\n", {.lineNumbers = true}),
            "(1:a) 78700 2500 6 L\n|(2:b) 78700 2500 6 L\n|");
}

TEST(FormatFile, Tabs) {
  EXPECT_EQ(lines("a\tb\n"), "(a       b) 78700 2500 T\n|");
  EXPECT_EQ(lines("\tb\n"), "(b) 78700 2500 8 L\n|");
  EXPECT_EQ(lines("abcdefgh\tb\n"), "(abcdefgh        b) 78700 2500 T\n|");
  EXPECT_EQ(lines("\tb\n", {.lineNumbers = true, .tabStop = 3}), "(1: b) 78700 2500 6 L\n|");
}

TEST(FormatFile, LongTabExpansionLosesNothing) {
  // 8000 tabs become 64000 blanks: 711 pieces of blanks, then 10 blanks and
  // z, the 22nd line of the 11th page.
  std::string text = format(std::string(8000, '\t') + "z\n");
  EXPECT_NE(text.find("(z) 55600 2500 10 L\n"), std::string::npos);
  EXPECT_NE(text.find("%%Page: 11 11\n"), std::string::npos);
  EXPECT_EQ(text.find("%%Page: 12"), std::string::npos);
}

TEST(FormatFile, PiecesCutWhileTabsExpand) {
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      // 180 characters exactly: a piece of blanks, then one; no empty third.
      {std::string(22, '\t') + "abcd\n", {}, "77600 2500 K (abcd) 77600 2500 86 L\n|"},
      // A tab across the cut: its blanks end one piece and begin the next.
      {std::string(88, 'a') + "\tb\n", {},
       "(" + std::string(88, 'a') + "  ) 78700 2500 T\n77600 2500 K (b) 77600 2500 6 L\n|"},
      // Cutting stops the expansion at the width; nothing after it shows.
      {std::string(8000, '\t') + "z\n", {.wrap = false}, "|"},
      {"ab\t" + std::string(100, 'c') + "\n", {.wrap = false},
       "(ab      " + std::string(82, 'c') + ") 78700 2500 T\n|"},
      // A stop wider than the line: 201 characters make three pieces.
      {"\tx\n", {.tabStop = 200}, "76500 2500 K (x) 76500 2500 20 L\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input.size();
}

TEST(FormatFile, ReadingInTextMode) {
  EXPECT_EQ(lines("last"), "(last) 78700 2500 T\n|");
  EXPECT_EQ(lines("crlf\r\nnext\n"), "(crlf) 78700 2500 T\n(next) 77600 2500 T\n|");
  EXPECT_EQ(lines("lone\rcr\n"), "(lone\\015cr) 78700 2500 T\n|");
  EXPECT_EQ(lines("text\x1ahidden\n"), "(text) 78700 2500 T\n|");
  EXPECT_EQ(lines(std::string("nul\0hidden\nnext\n", 16)),
            "(nul) 78700 2500 T\n(next) 77600 2500 T\n|");
}

TEST(FormatFile, OverlongLinesAreReadInPieces) {
  std::string out = lines(std::string(10000, 'q') + "\n", {.lineNumbers = true, .wrap = false});
  EXPECT_EQ(out, "(1:" + std::string(82, 'q') + ") 78700 2500 6 L\n(2:" + std::string(82, 'q') +
                     ") 77600 2500 6 L\n|");
  // Without numbers the limit is 8191: the second piece is 1809 long.
  std::string plain = format(std::string(10000, 'q') + "\n", {.wrap = true});
  EXPECT_NE(plain.find("(q) "), std::string::npos);               // 8191 = 91 x 90 + 1
  EXPECT_NE(plain.find("(qqqqqqqqq) "), std::string::npos);       // 1809 = 20 x 90 + 9
}

// A numbered line is read 8183 characters at a time, whether its pieces
// are wrapped or cut; each read makes a numbered line of its own.
TEST(FormatFile, NumberedOverlongLinesWrapInReadsOf8183) {
  std::string out = lines(std::string(10000, 'q') + "\n", {.lineNumbers = true});
  EXPECT_EQ(joinedLines(out), (std::vector<std::string>{"1:" + std::string(8183, 'q'),
                                                        "2:" + std::string(1817, 'q')}));
}

// The slots of the text in its planes, as a literal holds them.
std::string slots(std::u32string_view text) {
  std::string result;
  for (char32_t c : text) result.push_back(static_cast<char>(findGlyph(c).value().slot));
  return result;
}

std::string repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

constexpr Options kUtf8{.encoding = TextEncoding::utf8};

// Under -X utf-8 a column is a character: tab stops, wrapping, cutting and
// the number prefix count characters, whatever their bytes. ж stands for a
// plane beyond 0, é for plane 0 beyond ASCII.
TEST(FormatUtf8, ColumnsAreCharacters) {
  ASSERT_EQ(findGlyph(U'ж').value().plane, 3);
  const std::string zh = slots(U"ж"), e = "\xE9", z = "\xD0\xB6", nfd = "e\xCC\x81";
  struct {
    std::string input;
    Options options;
    std::string expected;
  } cases[] = {
      // A tab after characters of two and three bytes, a letter and its
      // mark, a wide character's '?' and blank, a dropped zero-width space.
      {"\xC3\xA9\tb\n", kUtf8, "(" + e + "       b) 78700 2500 T\n|"},
      {nfd + "\tb\n", kUtf8, "(" + e + "       b) 78700 2500 T\n|"},
      {"\xE6\xBC\xA2\tb\n", kUtf8, "(?       b) 78700 2500 T\n|"},
      {"\xE2\x80\x8B\xC3\xA9\tb\n", kUtf8, "(" + e + "       b) 78700 2500 T\n|"},
      {z + z + "\tb\n", kUtf8, "[3 (" + zh + zh + "      b)] 78700 2500 0 R\n|"},
      // The signature at the start takes no column.
      {"\xEF\xBB\xBF\t\xC3\xA9\n", kUtf8, "(" + e + ") 78700 2500 8 L\n|"},
      // Wrapping: 91 characters are a piece of 90 and one, never a cut
      // inside a character or between a letter and its mark.
      {repeated("\xC3\xA9", 91) + "\n", kUtf8,
       "(" + repeated(e, 90) + ") 78700 2500 T\n77600 2500 K (" + e + ") 77600 2500 T\n|"},
      {repeated(nfd, 91) + "\n", kUtf8,
       "(" + repeated(e, 90) + ") 78700 2500 T\n77600 2500 K (" + e + ") 77600 2500 T\n|"},
      {repeated(z, 91) + "\n", kUtf8,
       "[3 (" + repeated(zh, 90) + ")] 78700 2500 0 R\n77600 2500 K [3 (" + zh +
           ")] 77600 2500 0 R\n|"},
      {std::string(89, 'a') + z + "\xC3\xA9\n", kUtf8,
       "[3 (" + std::string(89, 'a') + zh + ")] 78700 2500 0 R\n77600 2500 K (" + e +
           ") 77600 2500 T\n|"},
      // A wide tab stop across the cut, after a character of two bytes.
      {z + "\tb\n", {.tabStop = 100, .encoding = TextEncoding::utf8},
       "[3 (" + zh + std::string(89, ' ') +
           ")] 78700 2500 0 R\n77600 2500 K (b) 77600 2500 10 L\n|"},
      // Cutting keeps the first 90 characters.
      {repeated(z, 100) + "\n", {.wrap = false, .encoding = TextEncoding::utf8},
       "[3 (" + repeated(zh, 90) + ")] 78700 2500 0 R\n|"},
      {"ab\t" + repeated("\xC3\xA9", 100) + "\n", {.wrap = false, .encoding = TextEncoding::utf8},
       "(ab      " + repeated(e, 82) + ") 78700 2500 T\n|"},
      // The number prefix takes its 8 columns before the characters.
      {z + "\n", {.lineNumbers = true, .encoding = TextEncoding::utf8},
       "[3 (1:" + zh + ")] 78700 2500 6 R\n|"},
      {"\xC3\xA9\tb\n", {.lineNumbers = true, .tabStop = 3, .encoding = TextEncoding::utf8},
       "(1:" + e + "   b) 78700 2500 6 L\n|"},
      {repeated(z, 100) + "\n", {.lineNumbers = true, .encoding = TextEncoding::utf8},
       "[3 (1:" + repeated(zh, 82) + ")] 78700 2500 6 R\n77600 2500 K [3 (" + repeated(zh, 18) +
           ")] 77600 2500 0 R\n|"},
      {repeated("\xC3\xA9", 100) + "\n",
       {.lineNumbers = true, .wrap = false, .encoding = TextEncoding::utf8},
       "(1:" + repeated(e, 82) + ") 78700 2500 6 L\n|"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.input, c.options), c.expected) << c.input;
}

TEST(FormatUtf8, AsciiLinesAndOtherEncodingsKeepTheirBytes) {
  const std::string input = "a\tb(c)\n" + std::string(100, 'x') + "\n\xC3\xA9\n";
  std::string ascii = lines(input, {.lineNumbers = true});
  EXPECT_NE(ascii.find("(3:\xC3\xA9) "), std::string::npos);
  EXPECT_EQ(lines(input, {.lineNumbers = true, .encoding = TextEncoding::latin1}), ascii);
  std::string utf8 = lines(input, {.lineNumbers = true, .encoding = TextEncoding::utf8});
  EXPECT_EQ(utf8.substr(0, utf8.find("(3:")), ascii.substr(0, ascii.find("(3:")));
}

TEST(FormatUtf8, CountsCharactersWithoutAGlyph) {
  struct {
    TextEncoding encoding;
    uint64_t missing;
  } cases[] = {{TextEncoding::utf8, 3}, {TextEncoding::latin1, 0}, {TextEncoding::ascii, 0}};
  for (const auto& c : cases) {
    LayoutState layout = defaultLayoutForTests();
    layout.encoding = c.encoding;
    std::string text;
    OutputSink out(&text);
    // A wide character, a mark that composes with nothing, a Hebrew letter.
    InputSource in("\xE6\xBC\xA2\nq\xCC\x81\n\xD7\x90 \xC3\xA9\n");
    EXPECT_EQ(formatFile(in, out, layout, "t", false), c.missing);
  }
}

// A line longer than a read is read in pieces; a character the cut falls in
// goes whole to the next piece.
TEST(FormatUtf8, ReadsOfLongLinesKeepCharactersWhole) {
  const std::string zh = slots(U"ж"), box = slots(U"─");
  // 8,190 bytes are 91 pieces, the last 22 on page 2: the character's line
  // is the 23rd there.
  struct {
    size_t before;  // ASCII bytes before the character
    std::string character;
    Options options;
    std::string lastLine;
  } cases[] = {
      {8190, "\xC3\xA9", kUtf8, "(\xE9z) 54500 2500 T\n|"},
      {8190, "\xE2\x94\x80", kUtf8, "[4 (" + box + "z)] 54500 2500 0 R\n|"},
      {8189, "\xE2\x94\x80", kUtf8, "[4 (" + box + "z)] 54500 2500 0 R\n|"},
      {8188, "\xF0\x9F\x98\x80", kUtf8, "(? z) 54500 2500 T\n|"},
      {8182, "\xD0\xB6", {.lineNumbers = true, .wrap = false, .encoding = TextEncoding::utf8},
       "[3 (2:" + zh + "z)] 77600 2500 6 R\n|"},
  };
  for (const auto& c : cases) {
    std::string out = lines(std::string(c.before, 'a') + c.character + "z\n", c.options);
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 3) + 1), c.lastLine) << c.before;
  }
}

TEST(WriteLinePrefix, RightAlignedAndWidening) {
  struct {
    uint32_t number;
    const char* prefix;
  } cases[] = {{1, "      1:"}, {1000000, "1000000:"}, {12345678, "12345678:"},
               {4294967295u, "4294967295:"}};
  for (const auto& c : cases) {
    char buffer[16];
    char* start = writeLinePrefix(buffer + 16, c.number);
    EXPECT_EQ(std::string(start, buffer + 16), c.prefix);
  }
}

}  // namespace
}  // namespace quillpage
