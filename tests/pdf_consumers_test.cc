// The PDF documents against the tools people read them with: qpdf finds
// nothing wrong, pdfinfo counts the pages the PostScript trailer counts,
// pdftotext gives every input line back, and each first page looks as
// Ghostscript draws the same document in PostScript.
#include "pdf_consumers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consumers.h"
#include "e2e_harness.h"

namespace {

struct Documents {
  e2e::Outcome ps;
  e2e::Outcome pdf;
};

// The same input made into both documents.
Documents both(const std::vector<std::string>& options, const std::string& text) {
  Documents d;
  for (auto [format, outcome] : {std::pair{"ps", &d.ps}, std::pair{"pdf", &d.pdf}}) {
    e2e::Case run{"pdf", options, {"LOGNAME=guest"}, e2e::kNoInput, {{"in.txt", text}}};
    run.args.insert(run.args.end(), {"-O", format, "-p", "-", "in.txt"});
    *outcome = e2e::runCase(run);
  }
  return d;
}

std::string withoutBlanks(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') result += c;
  }
  return result;
}

// Lines that exercise the writer: escapes, tabs, indentation, long lines
// that wrap, blank lines, and (with -X) text beyond ASCII.
std::string asciiText(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) {
    std::string n = std::to_string(i);
    switch (i % 6) {
      case 0:
        text += "escapes (" + n + ") and \\back\\slashes\\ ((nested))";
        break;
      case 1:
        text += "\ttabbed\t" + n + "\tcolumns";
        break;
      case 2:
        text += "      indented " + n + " 'quoted' `ticked`";
        break;
      case 3:
        break;
      case 4:
        for (int w = 0; w < 25; ++w) text += "long" + n + "w" + std::to_string(w) + " ";
        break;
      case 5:
        text += "Line " + n + " ends here.";
        break;
    }
    text += "\n";
  }
  return text;
}

const std::string kUnicodeText =
    "Fran\u00e7ais : l\u2019\u00e9l\u00e8ve a mang\u00e9 une cr\u00e8me br\u00fbl\u00e9e.\n"
    "Deutsch: Gr\u00f6\u00dfe, Stra\u00dfe, \u00fcber, \u00c4pfel.\n"
    "Polski: Za\u017c\u00f3\u0142\u0107 g\u0119\u015bl\u0105 ja\u017a\u0144.\n"
    "\u010ce\u0161tina: P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd k\u016f\u0148.\n"
    "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac: "
    "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 "
    "\u03ba\u03cc\u03c3\u03bc\u03b5, \u03a9\u03bc\u03ad\u03b3\u03b1.\n"
    "\u0420\u0443\u0441\u0441\u043a\u0438\u0439: \u0421\u044a\u0435\u0448\u044c \u0436\u0435 "
    "\u0435\u0449\u0451 \u044d\u0442\u0438\u0445 \u0431\u0443\u043b\u043e\u043a.\n"
    "\u201cCurly\u201d \u2018quotes\u2019 \u2014 dashes \u2013 and \u2026 \u20ac100.\n"
    "case '1': `cmd` \"straight\"\n"
    "\u250c\u2500\u2500\u252c\u2500\u2500\u2510 \u2502 box \u2502\n";

struct Kind {
  const char* name;
  std::vector<std::string> options;
  bool unicode;
};

const Kind kKinds[] = {
    {"plain", {}, false},
    {"line numbers", {"-N"}, false},
    {"two columns, gaudy", {"-2G"}, false},
    {"landscape", {"-r"}, false},
    {"landscape, two columns, gaudy, banner", {"-r2G", "-S", "SECRET"}, false},
    {"header text, us, banner", {"-G", "-b", "header (text)", "-T", "us", "-S", "X"}, false},
    {"cut lines, 20 a column, copies", {"-W", "-2", "-L", "20", "-#", "2"}, false},
    {"latin1", {"-X", "latin1"}, false},
    {"utf-8, gaudy, banner",
     {"-X", "utf-8", "-G", "-S", "\u0413\u0440\u0438\u0444 \u00abX\u00bb"},
     true},
    {"utf-8 landscape", {"-X", "utf-8", "-r2"}, true},
};

std::string textFor(const Kind& kind) {
  return kind.unicode ? kUnicodeText + asciiText(60) : asciiText(150);
}

TEST(PdfConsumers, QpdfChecksAndThePagesAreThePostScriptPages) {
  for (const Kind& kind : kKinds) {
    Documents d = both(kind.options, textFor(kind));
    ASSERT_EQ(d.pdf.status, 0) << kind.name << "\n" << d.pdf.err;
    EXPECT_EQ(pdfconsumers::pdfProblems(d.pdf.out), "") << kind.name;
    int pages = consumers::trailerPageCount(d.ps.out);
    EXPECT_GT(pages, 0) << kind.name;
    EXPECT_EQ(pdfconsumers::pdfPages(d.pdf.out), pages) << kind.name;
  }
}

// Every input line comes back from the PDF, piece by piece where it was
// wrapped; Unicode as it was written, straight quotes straight.
TEST(PdfConsumers, PdftotextGivesBackEveryLine) {
  for (const Kind& kind : kKinds) {
    std::string text = textFor(kind);
    Documents d = both(kind.options, text);
    std::string extracted = withoutBlanks(pdfconsumers::pdfText(d.pdf.out));
    // The PostScript's own line commands say how each line was cut. They
    // show planes beyond 0 as slots, so Unicode text is checked against its
    // source lines instead.
    if (!kind.unicode) {
      const std::string& ps = d.ps.out;
      size_t count = 0;
      for (size_t at = ps.find("\n("); at != std::string::npos; at = ps.find("\n(", at + 1)) {
        size_t end = ps.find(')', at + 2);
        while (ps[end - 1] == '\\') end = ps.find(')', end + 1);
        std::string piece;
        for (size_t i = at + 2; i < end; ++i) piece += ps[i] == '\\' ? ps[++i] : ps[i];
        EXPECT_NE(extracted.find(withoutBlanks(piece)), std::string::npos)
            << kind.name << ": piece '" << piece << "'";
        ++count;
      }
      EXPECT_GT(count, 100u) << kind.name;
      continue;
    }
    size_t start = 0;
    for (size_t end; (end = kUnicodeText.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string line = withoutBlanks(kUnicodeText.substr(start, end - start));
      EXPECT_NE(extracted.find(line), std::string::npos) << kind.name << ": " << line;
    }
    EXPECT_NE(extracted.find("case'1':`cmd`\"straight\""), std::string::npos) << kind.name;
  }
}

// pdftotext takes a line that ends with a hyphen for a word hyphenated
// across lines: it drops the hyphen and goes on with the next line.
std::vector<std::string> joinedAtHyphens(const std::vector<std::string>& lines) {
  std::vector<std::string> joined;
  bool hyphen = false;
  for (const std::string& line : lines) {
    if (hyphen && !line.empty()) {
      joined.back() += line;
    } else {
      joined.push_back(line);
    }
    hyphen = !joined.back().empty() && joined.back().back() == '-';
    if (hyphen) joined.back().pop_back();
  }
  return joined;
}

std::string sourceFile(const std::string& path) {
  return consumers::readBytes(std::string(QUILLPAGE_TESTS_DIR) + "/../" + path);
}

// What a reader copies out of the PDF is what the page shows, line for
// line: the blanks that indent it and those within it, the "+ " of a
// continued piece, from pdftotext in its reading order and from MuPDF
// alike. The source code is a copy kept still: where its lines wrap and
// its pages break must not move with every change to the program. pdftotext may read two columns of code in blocks, going from one
// column to the other and back: there each line only has to be whole.
TEST(PdfConsumers, TextCopiesOutAsItIsPrinted) {
  struct {
    const char* name;
    std::vector<std::string> options;
    std::string text;
    bool inOrder = true;
  } cases[] = {
      {"source code", {}, sourceFile("tests/fixtures/source_code.cc.txt")},
      {"numbered", {"-N"}, sourceFile("tests/fixtures/source_code.cc.txt")},
      {"two columns, landscape", {"-2", "-r"}, sourceFile("tests/fixtures/source_code.cc.txt"), false},
      {"sample, wrapped", {"-X", "utf-8"}, sourceFile("samples/sample.txt")},
      {"indents of one blank and more, runs within",
       {},
       "/**\n * one\n */\n  a  b   c    d\n x\n\t\ty = 1;  // z\n(x)  \\  (y)\n"},
  };
  for (const auto& c : cases) {
    Documents d = both(c.options, c.text);
    ASSERT_EQ(d.pdf.status, 0) << c.name << "\n" << d.pdf.err;
    std::vector<std::string> printed = pdfconsumers::printedLines(d.ps.out);
    EXPECT_GT(printed.size(), 5u) << c.name;
    EXPECT_EQ(pdfconsumers::firstMissing(joinedAtHyphens(printed),
                                         pdfconsumers::copiedLines(d.pdf.out), c.inOrder),
              "")
        << c.name << ": pdftotext";
    EXPECT_EQ(pdfconsumers::firstMissing(printed, pdfconsumers::mupdfLines(d.pdf.out)), "")
        << c.name << ": MuPDF";
  }
}

// Text beyond plane 0 copies out as the input has it.
TEST(PdfConsumers, Utf8CopiesOutAsWritten) {
  std::string text = sourceFile("samples/languages.txt");
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    std::string line = text.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  Documents d = both({"-X", "utf-8"}, text);
  ASSERT_EQ(d.pdf.status, 0) << d.pdf.err;
  EXPECT_EQ(pdfconsumers::firstMissing(lines, pdfconsumers::copiedLines(d.pdf.out)), "");
  EXPECT_EQ(pdfconsumers::firstMissing(lines, pdfconsumers::mupdfLines(d.pdf.out)), "");
}

// UTF-8 as code points, and back.
std::u32string codePoints(const std::string& utf8) {
  std::u32string chars;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    chars.push_back(c);
    i += n;
  }
  return chars;
}

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) return out += static_cast<char>(c);
  int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  out += static_cast<char>((0xF00 >> n) | (c >> (6 * (n - 1))));
  for (int k = n - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  return out;
}

// MuPDF (1.21) spaces the glyphs of a font it does not find embedded by
// the widths of its own copy of it: a wide character's '?' ends half way
// along its two columns, and MuPDF puts a blank in the rest unless the
// line ends there. The wide characters of these lines are CJK, Hangul
// and emoji.
std::string withBlankAfterWide(const std::string& line) {
  std::u32string chars = codePoints(line);
  std::string out;
  for (size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    out += utf8Of(c);
    bool wide = (c >= 0x2E80 && c <= 0xD7A3) || (c >= 0x1F300 && c <= 0x1FAFF);
    if (wide && i + 1 < chars.size()) out += ' ';
  }
  return out;
}

// A character without a glyph prints as '?' (and a blank, when it is
// wide) but copies out as itself, wherever tabs and wrapping put it, in
// plane 0 and beyond it, unassigned or not, more of them than one font's
// 255 codes hold; a '?' of the input stays one. pdftotext gives the lines
// back exactly, MuPDF with its blank after a wide character.
TEST(PdfConsumers, ACharacterPrintedAsAQuestionMarkCopiesOutAsItself) {
  std::string x88(88, 'x');
  std::vector<std::string> expected = {
      "        \u4e2d\u6587 ?real \ud55c\uad6d\uc5b4", x88 + "\u4e2d", "+ \u6587yy",
      "?\u2192\u0378?", "emoji \U0001F600 and \U00010400 end"};
  std::string text = "\t\u4e2d\u6587 ?real \ud55c\uad6d\uc5b4\n" + x88 + "\u4e2d\u6587yy\n" +
                     "?\u2192\u0378?\nemoji \U0001F600 and \U00010400 end\n";
  // 300 ideographs more, 30 a line, and the first again after them.
  for (char32_t c = 0x4E00; c < 0x4E00 + 300;) {
    std::string line;
    for (int i = 0; i < 30; ++i) line += utf8Of(c++);
    expected.push_back(line);
    text += line + "\n";
  }
  expected.push_back("\u4e2d again \U0001F600");
  text += expected.back() + "\n";
  Documents d = both({"-X", "utf-8"}, text);
  ASSERT_EQ(d.pdf.status, 0) << d.pdf.err;
  EXPECT_NE(d.pdf.out.find("/Q0.1 "), std::string::npos) << "a second stand-in font";
  EXPECT_EQ(pdfconsumers::firstMissing(expected, pdfconsumers::copiedLines(d.pdf.out)), "");
  std::vector<std::string> spaced;
  for (const std::string& line : expected) spaced.push_back(withBlankAfterWide(line));
  EXPECT_EQ(pdfconsumers::firstMissing(spaced, pdfconsumers::mupdfLines(d.pdf.out)), "");
  EXPECT_EQ(pdfconsumers::pdfProblems(d.pdf.out), "");
}

// The bookmarks of the files the PostScript begins: "(1) (title)
// StartPage" opens a file's first page.
std::vector<pdfconsumers::Bookmark> fileStarts(const std::string& ps) {
  std::vector<pdfconsumers::Bookmark> starts;
  int page = 0;
  for (size_t at = ps.find("\n%%Page: "); at != std::string::npos;
       at = ps.find("\n%%Page: ", at + 1)) {
    ++page;
    size_t line = ps.find('\n', at + 1) + 1;
    if (ps.compare(line, 5, "(1) (") != 0) continue;
    size_t end = ps.find(") StartPage", line);
    starts.push_back({ps.substr(line + 5, end - line - 5), page});
  }
  return starts;
}

// Several files: one bookmark a file, in order, at the page the file
// begins on, titled with its name or the -i title (beyond ASCII too), and
// page labels that begin again where each file does; an empty file has no
// page, so its bookmark points at the next file's first.
TEST(PdfConsumers, ABookmarkAFileAtItsFirstPage) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"first.txt", asciiText(150)}, {"second.txt", "one line\n"}, {"third.txt", asciiText(70)}};
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, std::vector<std::string>{"-X", "utf-8", "-i", "Gr\u00f6\u00dfe"}}) {
    Documents d;
    for (auto [format, outcome] : {std::pair{"ps", &d.ps}, std::pair{"pdf", &d.pdf}}) {
      e2e::Case run{"outline", options, {"LOGNAME=guest"}, e2e::kNoInput, files};
      run.extraFiles.push_back({"empty.txt", ""});
      run.extraFiles.push_back({"folder/", ""});  // opens, but cannot be read: no bookmark
      run.args.insert(run.args.end(), {"-O", format, "-p", "-", "first.txt", "empty.txt", "folder",
                                       "second.txt", "third.txt"});
      *outcome = e2e::runCase(run);
    }
    ASSERT_EQ(d.pdf.status, 1) << d.pdf.err;
    ASSERT_EQ(d.pdf.err, "folder: Is a directory\n");
    std::vector<pdfconsumers::Bookmark> starts = fileStarts(d.ps.out);
    ASSERT_EQ(starts.size(), 3u);
    std::vector<int> labels;
    for (const auto& start : starts) labels.push_back(start.page - 1);
    starts.insert(starts.begin() + 1, {"empty.txt", starts[1].page});
    // The PostScript's header shows the title in its own encoding.
    if (!options.empty()) {
      for (auto& start : starts) start.title = options.back();
    }
    EXPECT_EQ(pdfconsumers::pdfOutline(d.pdf.out), starts);
    EXPECT_EQ(pdfconsumers::pdfLabelStarts(d.pdf.out), labels);
    EXPECT_EQ(pdfconsumers::pdfProblems(d.pdf.out), "");
  }
}

// Page 1 as Ghostscript draws the PostScript and pdftoppm the PDF: the two
// renderers differ in a few pixels of the edges of glyphs, and a landscape
// page is shown upright, so it is turned back first. At most 0.05% of the
// pixels may differ: a line, a banner or a box out of place is thousands,
// but a hairline (the column divider) is below what the blur lets through.
TEST(PdfConsumers, FirstPageLooksAsThePostScriptDoes) {
  for (const Kind& kind : kKinds) {
    Documents d = both(kind.options, textFor(kind));
    pdfconsumers::Picture pdf = pdfconsumers::renderPdfPage(d.pdf.out);
    ASSERT_GT(pdf.width, 0) << kind.name;
    if (pdf.width > pdf.height) pdf = pdfconsumers::turnBack(pdf);
    pdfconsumers::Picture ps = pdfconsumers::renderPostScriptPage(d.ps.out, pdf.width, pdf.height);
    ASSERT_GT(ps.width, 0) << kind.name;
    int64_t differing = pdfconsumers::differingPixels(ps, pdf);
    EXPECT_GE(differing, 0) << kind.name << ": sizes " << ps.width << "x" << ps.height << " and "
                            << pdf.width << "x" << pdf.height;
    EXPECT_LE(differing, int64_t{ps.width} * ps.height / 2000) << kind.name;
  }
}

// A face shown beyond plane 0 is embedded as a subset of its glyphs (a
// Type 1C program, tagged), plane 0 stays a standard font, and MuPDF and
// Ghostscript read the document without a word. The UTF-8 sample page
// stays small.
TEST(PdfConsumers, EmbeddedFacesAreSubsetsEveryReaderTakes) {
  std::string sample =
      consumers::readBytes(std::string(QUILLPAGE_TESTS_DIR) + "/../samples/languages.txt");
  ASSERT_FALSE(sample.empty());
  struct Document {
    std::string name;
    std::string pdf;
  };
  std::vector<Document> documents;
  for (const Kind& kind : kKinds) {
    if (kind.unicode) documents.push_back({kind.name, both(kind.options, textFor(kind)).pdf.out});
  }
  documents.push_back({"the UTF-8 sample", both({"-X", "utf-8"}, sample).pdf.out});
  EXPECT_LE(documents.back().pdf.size(), 20000u);
  for (const Document& d : documents) {
    std::vector<pdfconsumers::ListedFont> fonts = pdfconsumers::pdfFonts(d.pdf);
    size_t embedded = 0;
    for (const pdfconsumers::ListedFont& font : fonts) {
      if (!font.embedded) {
        EXPECT_EQ(font.type, "Type 1") << d.name << ": " << font.name;
        EXPECT_EQ(font.name.find('+'), std::string::npos) << d.name << ": " << font.name;
        continue;
      }
      ++embedded;
      EXPECT_TRUE(font.subset) << d.name << ": " << font.name;
      EXPECT_TRUE(font.toUnicode) << d.name << ": " << font.name;
      EXPECT_EQ(font.type, "Type 1C") << d.name << ": " << font.name;
      EXPECT_EQ(font.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 6u) << font.name;
      EXPECT_EQ(font.name.substr(6, 7), "+Nimbus") << font.name;
    }
    EXPECT_GT(embedded, 0u) << d.name;
    EXPECT_EQ(pdfconsumers::pdfProblems(d.pdf), "") << d.name;
  }
}

// Whatever the input, a PDF run ends with a document qpdf accepts, or with
// a clear message and its status.
TEST(PdfConsumers, HostileInputGivesACompleteDocument) {
  struct {
    const char* name;
    std::string content;
    std::vector<std::string> options;
  } cases[] = {
      {"random binary as UTF-8", consumers::randomBytes(200000, 1), {"-X", "utf-8", "-N", "-2"}},
      {"random binary as Latin-1, cut",
       consumers::randomBytes(200000, 2),
       {"-X", "latin1", "-W", "-G", "-S", "X"}},
      {"5 MB without a line end", std::string(5000000, ')'), {}},
      {"only carriage returns", std::string(100000, '\r'), {"-r"}},
      {"only form feeds", std::string(20000, '\f'), {}},
  };
  for (const auto& c : cases) {
    e2e::Case run{"hostile", c.options, {}, e2e::kNoInput, {{"input.bin", c.content}}};
    run.args.insert(run.args.end(), {"-O", "pdf", "-p", "-", "input.bin"});
    e2e::Outcome o = e2e::runCase(run);
    EXPECT_EQ(o.status, 0) << c.name;
    EXPECT_EQ(pdfconsumers::pdfProblems(o.out), "") << c.name;
  }
  e2e::Outcome full = e2e::runCase({"full", {"-O", "pdf", "-p", "/dev/full", "many.txt"}, {}});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "quillpage: /dev/full: No space left on device\n");
}

// An empty input: PostScript without a page, a PDF of one blank page that
// pdfinfo counts, pdftotext reads (the header alone) and pdftoppm draws.
TEST(PdfConsumers, AnEmptyInputIsOneBlankPage) {
  Documents d = both({"-G"}, "");
  ASSERT_EQ(d.pdf.status, 0) << d.pdf.err;
  EXPECT_EQ(consumers::trailerPageCount(d.ps.out), 0);
  EXPECT_EQ(pdfconsumers::pdfProblems(d.pdf.out), "");
  EXPECT_EQ(pdfconsumers::pdfPages(d.pdf.out), 1);
  EXPECT_NE(pdfconsumers::pdfText(d.pdf.out).find("in.txt"), std::string::npos);
  EXPECT_GT(pdfconsumers::renderPdfPage(d.pdf.out).width, 0);
}

}  // namespace
