#include "postscript/postscript_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "layout/geometry_for_tests.h"
#include "layout/glyph_planes.h"
#include "layout/page_cursor.h"
#include "layout/plane_runs.h"
#include "postscript/document_text.h"

namespace quillpage {
namespace {

// The PostScript writer driven by the page cursor, as the driver has it.
struct Writer {
  explicit Writer(PageOptions options = {}) : geometry(geometryForTests(options)) {}

  PageGeometry geometry;
  DocumentFacts facts;
  std::string text;
  OutputSink out{&text};
  PostScriptWriter writer{out, geometry, facts, &bestKernels()};
  PageCursor cursor{geometry, writer, &bestKernels()};

  void line(std::string_view piece, bool first = true) {
    cursor.emitLine(piece.data(), static_cast<int32_t>(piece.size()), first);
  }
  void line(std::u16string_view piece, bool first = true) {
    cursor.emitLine(piece.data(), static_cast<int32_t>(piece.size()), first);
  }
  std::string flushed() {
    out.flush();
    return text;
  }
};

TEST(WritePSString, EscapesQuotesAndControlBytes) {
  struct {
    std::string in, out;
  } cases[] = {
      {"a(b)c", "(a\\(b\\)c)"},
      {"", "()"},
      {"back\\slash", "(back\\\\slash)"},
      {std::string("\t\x01\xff%", 4), "(\\011\\001\xff%)"},
      {std::string("\0\x1f \x7e\x7f\x80", 6), "(\\000\\037 ~\\177\x80)"},
      {"x\n%%Trailer\f\r\x04", "(x\\012%%Trailer\\014\\015\\004)"},
  };
  for (const auto& c : cases) {
    std::string text;
    OutputSink out(&text);
    writePSString(out, c.in);
    out.flush();
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// Every mixture of escaped and plain characters, at every place within the
// eight-byte words the writer works in.
TEST(WritePSString, AgreesWithOneCharacterAtATime) {
  // Neighbours of every byte that is escaped, and of the control range.
  const char alphabet[] = {'(',    ')',    '\\',   'a',    '\xa8', '\0', '\n', '\x1f', ' ',
                           '\x7f', '\x80', '\x9f', '\xff', '\'',   '*',  '[',  ']'};
  uint32_t seed = 7;
  for (int round = 0; round < 5000; ++round) {
    std::string in;
    size_t length = round % 41;
    for (size_t i = 0; i < length; ++i) {
      seed = seed * 1103515245u + 12345u;
      in += alphabet[(seed >> 16) % sizeof alphabet];
    }
    std::string expected = "(";
    for (char c : in) {
      unsigned char u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7f) {
        char octal[5];
        std::snprintf(octal, sizeof octal, "\\%03o", u);
        expected += octal;
        continue;
      }
      if (c == '(' || c == ')' || c == '\\') expected += '\\';
      expected += c;
    }
    expected += ')';
    std::string text;
    OutputSink out(&text);
    writePSString(out, in);
    out.flush();
    ASSERT_EQ(text, expected) << "round " << round;
  }
}

// Every byte escaped as octal takes four: a literal longer than the buffer
// still gets all the room it needs.
TEST(WritePSString, LiteralOfControlBytesLongerThanTheBuffer) {
  std::string text;
  OutputSink out(&text);
  out.write("x");
  writePSString(out, std::string(100000, '\x01'));
  out.flush();
  std::string expected = "x(";
  for (int i = 0; i < 100000; ++i) expected += "\\001";
  EXPECT_EQ(text, expected + ")");
}

TEST(EmitLine, DefaultPageSection) {
  Writer w;
  w.cursor.beginFile("a.txt");
  w.line("hello");
  w.line("  indented");
  w.cursor.endFile();
  EXPECT_EQ(w.flushed(),
            "%%Page: 1 1\n"
            "(1) (a.txt) StartPage\n"
            "(hello) 78700 2500 T\n"
            "(indented) 77600 2500 2 L\n"
            "EndPage\n");
}

TEST(EmitLine, ContinuationPieces) {
  Writer w;
  w.cursor.beginFile("t");
  w.line("first");
  w.line("rest of the line", false);
  w.line("  indented rest", false);
  w.line("   ", false);
  w.line("after");
  EXPECT_EQ(w.flushed(),
            "%%Page: 1 1\n(1) (t) StartPage\n"
            "(first) 78700 2500 T\n"
            "77600 2500 K (rest of the line) 77600 2500 T\n"
            "76500 2500 K (indented rest) 76500 2500 2 L\n"
            "(after) 74300 2500 T\n");
}

TEST(EmitLine, BlankLineOpensThePageAndTakesItsRoom) {
  Writer w;
  w.cursor.beginFile("t");
  w.line("  ");
  w.line("");
  w.line("x");
  EXPECT_EQ(w.flushed(), "%%Page: 1 1\n(1) (t) StartPage\n(x) 76500 2500 T\n");
}

TEST(EmitLine, PiecesOfTheFastPath) {
  Writer w;
  w.cursor.beginFile("t");
  std::string text = "  (x)" + std::string(kKernelOverRead, ' ');
  w.cursor.emitPlainPiece(3, text.data(), 5, true);
  w.cursor.emitPlainPiece(0, text.data() + 2, 3, false);
  w.cursor.emitNumberedPiece(12, 2, text.data() + 2, 3);
  w.cursor.emitNumberedPiece(13, 40, text.data() + 2, 3);
  EXPECT_EQ(w.flushed(),
            "%%Page: 1 1\n(1) (t) StartPage\n"
            "(\\(x\\)) 78700 2500 5 L\n"
            "77600 2500 K (\\(x\\)) 77600 2500 T\n"
            "(12:  \\(x\\)) 76500 2500 5 L\n"
            "(13:" +
                std::string(40, ' ') + "\\(x\\)) 75400 2500 5 L\n");
}

TEST(EmitLine, TheLastSlotOfTheSecondColumn) {
  Writer w({.columns = 2});
  w.cursor.beginFile("t");
  for (int i = 0; i < 2 * w.geometry.columnSlots; ++i) w.line("x");
  std::string text = w.flushed();
  EXPECT_NE(text.find("(x) 3900 31550 T\nEndPage\n"), std::string::npos);
  w.cursor.endFile();
  EXPECT_EQ(w.flushed(), text);  // no empty page follows
}

// Characters as the formatter hands them on: (plane << 8 | slot).
std::u16string glyphs(std::u32string_view text) {
  std::u16string result;
  for (char32_t c : text) {
    PlaneSlot at = findGlyph(c).value();
    result.push_back(static_cast<char16_t>(at.plane << 8 | at.slot));
  }
  return result;
}

// The slots of the text, as a literal holds them.
std::string slots(std::u32string_view text) {
  std::string result;
  for (char16_t g : glyphs(text)) result.push_back(static_cast<char>(g & 0xff));
  return result;
}

std::string plane(char32_t c) { return std::to_string(findGlyph(c).value().plane); }

// Three planes for the runs below: Cyrillic, box drawing, and plane 0's é.
class Runs : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(plane(U'ж'), "0");
    ASSERT_NE(plane(U'─'), "0");
    ASSERT_NE(plane(U'ж'), plane(U'─'));
    ASSERT_EQ(plane(U'é'), "0");
  }
  std::string written(std::u32string_view text, bool first = true) {
    Writer w;
    w.cursor.beginFile("t");
    w.line(glyphs(text), first);
    std::string all = w.flushed();
    return all.substr(all.find("StartPage\n") + 10);
  }
};

TEST_F(Runs, EachRunInItsPlaneAtItsColumn) {
  std::string zh = plane(U'ж'), box = plane(U'─');
  struct {
    std::u32string text;
    std::string expected;
  } cases[] = {
      // ASCII never breaks a run, and before the first other character
      // takes the plane of the run it falls in.
      {U"ж abc ж", "[" + zh + " (" + slots(U"ж abc ж") + ")] 78700 2500 0 R\n"},
      {U"ab ж", "[" + zh + " (" + slots(U"ab ж") + ")] 78700 2500 0 R\n"},
      // No look-ahead: the ASCII between two planes stays in the first run.
      {U"ж ab─",
       "[" + zh + " (" + slots(U"ж ab") + ") " + box + " (" + slots(U"─") + ")] 78700 2500 0 R\n"},
      {U"──жж",
       "[" + box + " (" + slots(U"──") + ") " + zh + " (" + slots(U"жж") + ")] 78700 2500 0 R\n"},
      // Plane 0 beyond ASCII breaks a run of another plane.
      {U"жéж", "[" + zh + " (" + slots(U"ж") + ") 0 (" + slots(U"é") + ") " + zh + " (" +
                   slots(U"ж") + ")] 78700 2500 0 R\n"},
      // Leading blanks move the first run; escapes stay escapes.
      {U"  ж(a)\\", "[" + zh + " (" + slots(U"ж") + "\\(a\\)\\\\)] 78700 2500 2 R\n"},
      // A piece all in plane 0 is a plain line command.
      {U"café (x)", "(caf\xE9 \\(x\\)) 78700 2500 T\n"},
      {U"   é", "(\xE9) 78700 2500 3 L\n"},
      {U"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(written(c.text), c.expected) << c.expected;
}

TEST_F(Runs, ContinuationPiecesMarkedOnce) {
  std::string zh = plane(U'ж');
  EXPECT_EQ(written(U"жé", false),
            "78700 2500 K [" + zh + " (" + slots(U"ж") + ") 0 (\xE9)] 78700 2500 0 R\n");
  EXPECT_EQ(written(U" é", false), "78700 2500 K (\xE9) 78700 2500 1 L\n");
  EXPECT_EQ(written(U"  ", false), "");
}

// Every kernel's runs are putRuns's: codes of several planes, escapes and
// control bytes, at every offset of a step and across steps, and runs
// ending there.
TEST(RunKernels, AgreeWithPutRuns) {
  const std::u16string alphabet = {u'a', u' ', u'(', u')', u'\\', 0x01, 0x7F, 0x00E9,
                                   glyphs(U"ж")[0], glyphs(U"─")[0], glyphs(U"ł")[0], u'x'};
  std::vector<std::u16string> texts;
  for (size_t length = 0; length <= 40; ++length) {
    for (char16_t background : {u'a', glyphs(U"ж")[0]}) {
      std::u16string plain(length, background);
      texts.push_back(plain);
      for (size_t at = 0; at < length; ++at) {
        for (char16_t c : alphabet) {
          std::u16string t = plain;
          t[at] = c;
          texts.push_back(t);
          if (at + 5 < length) t[at + 5] = glyphs(U"─")[0];  // a second run after it
          texts.push_back(t);
        }
      }
    }
  }
  for (const char* name : {"portable", "sse2", "avx2"}) {
    const ByteKernels* kernels = kernelsNamed(name);
    if (kernels == nullptr) continue;
    for (const std::u16string& text : texts) {
      std::string want(runsRoom(text.size()), '\0');
      want.resize(static_cast<size_t>(putRuns(want.data(), text.data(), text.size()) - want.data()));
      std::vector<char16_t> exact(text.begin(), text.end());  // a read past it is caught
      std::string got(runsRoom(text.size()) + kRunOverStore, '\0');
      got.resize(static_cast<size_t>(kernels->putRuns(got.data(), exact.data(), text.size()) -
                                     got.data()));
      ASSERT_EQ(got, want) << name << " on " << text.size() << " codes";
    }
  }
}

TEST(DocumentText, StringOrArrayOfRuns) {
  std::string zh = plane(U'ж'), box = plane(U'─');
  struct {
    TextEncoding encoding;
    std::string text;
    std::string expected;
  } cases[] = {
      // Without UTF-8 the bytes are kept as they are.
      {TextEncoding::ascii, "a(b) \xC3\xA9", "(a\\(b\\) \xC3\xA9)"},
      {TextEncoding::latin1, "\xC3\xA9\x81", "(\xC3\xA9\x81)"},
      // Plane 0 alone: one literal of its slots, a wide character without a
      // glyph '?' and a blank; an invalid byte as Windows-1252.
      {TextEncoding::utf8, "", "()"},
      {TextEncoding::utf8, "a(b)", "(a\\(b\\))"},
      {TextEncoding::utf8, "caf\xC3\xA9 \xE6\xBC\xA2!", "(caf\xE9 ? !)"},
      {TextEncoding::utf8, "caf\xE9", "(caf\xE9)"},
      // Beyond it: plane numbers and literals, one pair a run.
      {TextEncoding::utf8, "(ж)", "[" + zh + " (\\(" + slots(U"ж") + "\\))]"},
      {TextEncoding::utf8, "é ж─",
       "[0 (\xE9 ) " + zh + " (" + slots(U"ж") + ") " + box + " (" + slots(U"─") + ")]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(documentText(c.encoding, c.text), c.expected) << c.text;
  }
  // The file title of every page.
  Writer w({.encoding = TextEncoding::utf8});
  w.cursor.beginFile("ж.txt");
  w.line("x");
  EXPECT_NE(w.flushed().find("(1) [" + zh + " (" + slots(U"ж") + ".txt)] StartPage\n"),
            std::string::npos);
}

TEST(BeginFile, EveryFileStartsAtPageOne) {
  Writer w({.linesPerColumn = 1});
  w.cursor.beginFile("one");
  for (int i = 0; i < 3; ++i) w.line("x");
  w.cursor.beginFile("a(1).txt");
  w.line("y");
  w.cursor.endDocument();
  std::string text = w.flushed();
  EXPECT_NE(text.find("%%Page: 1 4\n(1) (a\\(1\\).txt) StartPage\n"), std::string::npos);
  EXPECT_NE(text.find("%%Trailer\n%%Pages: 4\n"), std::string::npos);
}

// The title of each input is fitted once, to the room the prolog's plain
// header leaves it before the date and the page label; the literal goes to
// every page of the input.
TEST(BeginFile, ATitleTooWideIsShortenedFromTheLeft) {
  Settings s;
  s.bodyFont = "Courier10";
  s.titleFont = "Courier-Bold10";
  PageGeometry geometry;
  PageFonts fonts = computeGeometry(s, *findPaper("a4"), geometry, "test");
  DocumentFacts facts = factsFromSettings(s, *findPaper("a4"), fonts);
  facts.dates.creationDate = "Mon Dec 07 02:15:00 1992";
  std::string text;
  OutputSink out(&text);
  PostScriptWriter writer(out, geometry, facts, &bestKernels());
  PageCursor cursor(geometry, writer, &bestKernels());
  writer.beginDocument();
  for (const char* title :
       {"projects/quillpage/releases/version-1.13/notes/release-notes-v20.txt", "notes.txt"}) {
    cursor.beginFile(title);
    cursor.emitLine("x", 1, true);
    cursor.endFile();
  }
  cursor.endDocument();
  out.flush();
  EXPECT_NE(text.find("(1) (...s/version-1.13/notes/release-notes-v20.txt) StartPage\n"),
            std::string::npos);
  EXPECT_NE(text.find("(1) (notes.txt) StartPage\n"), std::string::npos);
}

TEST(WriteTrailer, NoPages) {
  Writer w;
  w.cursor.endDocument();
  EXPECT_EQ(w.flushed(), "%%Trailer\n%%Pages: 0\n");
}

}  // namespace
}  // namespace quillpage

namespace quillpage {
namespace {

// The page's bold face is defined before the command of the piece that
// first needs it, also when that piece continues a line: its mark stays
// in front of its own command.
TEST(EmitLine, TheBoldFaceComesBeforeAContinuedPiece) {
  Writer w;
  w.cursor.beginFile("t");
  w.line(std::u16string_view(u"plain"));
  std::u16string bold = {static_cast<char16_t>(u'B' | kBoldGlyph), u'x'};
  w.line(std::u16string_view(bold), false);
  std::string text = w.flushed();
  size_t definitions = text.find("/BodyB ");
  size_t mark = text.find("77600 2500 K ");
  ASSERT_NE(definitions, std::string::npos);
  ASSERT_NE(mark, std::string::npos);
  EXPECT_LT(definitions, mark);
  EXPECT_NE(text.find("\n77600 2500 K (B) 77600 2500 0 BL\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace quillpage
