#include "pdf/pdf_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/job_end.h"
#include "pdf/pdf_check_for_tests.h"
#include "pdf/pdf_writer_for_tests.h"

namespace quillpage {
namespace {

using namespace pdf_objects;

Settings headerless() {
  Settings s;
  s.showHeader = false;
  return s;
}

// A document of the given pages, one line on each.
std::string documentOf(int64_t pages, const Settings& s = headerless()) {
  PdfForTests pdf(s);
  pdf.writer.beginDocument();
  pdf.writer.beginFile("notes.txt");
  for (int64_t page = 0; page < pages; ++page) {
    pdf.writer.openPage(1, static_cast<int32_t>(page + 1));
    pdf.piece(pdf.geometry.marginLeft, pdf.geometry.topY, 0, std::string_view("line"));
    pdf.writer.closePage();
  }
  pdf.writer.endDocument(static_cast<int32_t>(pages));
  return pdf.finished();
}

TEST(PdfObjects, NumbersFollowFromThePage) {
  struct {
    int64_t page;
    uint32_t leaf, pageObject, contents;
  } cases[] = {
      {0, 5, 6, 7},
      {1, 5, 8, 9},
      {255, 5, 516, 517},
      {256, 518, 519, 520},
      {1023, 1544, 2055, 2056},
      {1024, 2057, 2058, 2059},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leafObject(c.page), c.leaf) << c.page;
    EXPECT_EQ(pageObject(c.page), c.pageObject) << c.page;
    EXPECT_EQ(contentsObject(c.page), c.contents) << c.page;
  }
  EXPECT_EQ(afterPages(0), 5u);
  EXPECT_EQ(afterPages(1), 8u);
  EXPECT_EQ(afterPages(256), 518u);
  EXPECT_EQ(afterPages(257), 521u);
}

// Every entry points at its object, every stream's /Length is its size, the
// sections chain back by /Prev, one for each 1,024 pages and the last, and
// each page and leaf stands at the number its page gives it.
TEST(PdfWriter, DocumentsOfAnyLengthHoldTogether) {
  for (int64_t pages : {1, 255, 256, 257, 1023, 1024, 1025, 2049}) {
    std::string bytes = documentOf(pages);
    pdfcheck::Document doc;
    ASSERT_EQ(pdfcheck::documentProblem(bytes, doc), "") << pages;
    EXPECT_EQ(doc.sections.size(), static_cast<size_t>(1 + pages / 1024)) << pages;
    // and Courier in plane 0, the outline and its bookmark
    EXPECT_EQ(doc.size, afterPages(pages) + 3) << pages;
    std::string kids;
    for (int64_t page = 0; page < pages; ++page) {
      std::string expected = "<< /Type /Page /Parent " + std::to_string(leafObject(page)) +
                             " 0 R /Contents " + std::to_string(contentsObject(page)) + " 0 R >>\n";
      ASSERT_EQ(pdfcheck::objectOf(bytes, doc, pageObject(page)),
                std::to_string(pageObject(page)) + " 0 obj\n" + expected)
          << pages << " " << page;
      if (page % kLeafPages == 0) {
        kids +=
            (page % (8 * kLeafPages) == 0 ? "\n" : " ") + std::to_string(leafObject(page)) + " 0 R";
        std::string_view leaf = pdfcheck::objectOf(bytes, doc, leafObject(page));
        int64_t count = std::min<int64_t>(kLeafPages, pages - page);
        EXPECT_NE(leaf.find("/Parent 3 0 R /Count " + std::to_string(count) + " "),
                  std::string_view::npos)
            << pages << " " << page;
      }
    }
    EXPECT_NE(pdfcheck::objectOf(bytes, doc, kPageTree)
                  .find("/Count " + std::to_string(pages) + " /Kids [" + kids + "]"),
              std::string_view::npos)
        << pages;
  }
}

// The check the fuzz target relies on sees a shifted object and a wrong length.
TEST(PdfCheck, FindsShiftedObjectsAndWrongLengths) {
  std::string good = documentOf(2);
  ASSERT_EQ(pdfcheck::documentProblem(good), "");
  size_t lengthAt = good.find("<< /Length ") + 11;
  std::string length = good.substr(lengthAt, good.find(' ', lengthAt) - lengthAt);
  std::string shorter = std::to_string(std::stoi(length) - 1);
  ASSERT_EQ(shorter.size(), length.size());
  struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;  // each the first of its kind
    const char* problem;
  } cases[] = {
      {"a byte more before the pages, one less after them",
       {{"/Creator (", "/Creator  ("}, {"] /Resources", "]/Resources"}},
       "the entry of object 1 does not point at it"},  // the catalog, written after the pages
      {"a length too short",
       {{"<< /Length " + length, "<< /Length " + shorter}},
       "the /Length of object 7 is not its size"},
      {"startxref moved", {{"startxref\n", "startxref\n1"}}, "section offset"},
      {"an entry marked free", {{" 00000 n \n", " 00000 f \n"}}, "bad entry for object 1"},
      {"no /ID", {{"\n/ID [<", "\n/IX [<"}}, "the last trailer has no /ID"},
      {"/NumCopies under 1.4", {{"/Type /Catalog", "/NumCopies 2"}}, "no PDF 1.7 header"},
  };
  for (const auto& c : cases) {
    std::string bad = good;
    for (const auto& [from, to] : c.edits) {
      size_t at = bad.find(from);
      ASSERT_NE(at, std::string::npos) << c.what << ": " << from;
      bad.replace(at, from.size(), to);
    }
    std::string problem = pdfcheck::documentProblem(bad);
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
  }
  // A byte changed in the compressed data of the first page: its Adler-32
  // no longer holds.
  std::string bad = good;
  size_t data = bad.find(">>\nstream\n") + 10 + 6;
  bad[data] = static_cast<char>(bad[data] ^ 0x10);
  EXPECT_EQ(pdfcheck::documentProblem(bad), "the stream of object 7 does not inflate");
}

// Every stream is compressed, and the check reads it back as it was made.
TEST(PdfOutput, StreamsAreFlateCompressed) {
  std::string bytes;
  OutputSink sink(&bytes);
  PdfOutput out(sink, "test");
  std::string data;
  for (int i = 0; i < 2000; ++i) data += "(line " + std::to_string(i) + ") Tj\n";
  out.streamObject(1, " /Length1 7", data);
  sink.flush();
  EXPECT_EQ(bytes.rfind("1 0 obj\n<< /Length ", 0), 0u);
  EXPECT_NE(bytes.find(" /Filter /FlateDecode /Length1 7 >>\nstream\nx"), std::string::npos);
  EXPECT_LT(bytes.size(), data.size() / 4);
  pdfcheck::Document doc{{{1, 0}}, {}, 2};
  EXPECT_EQ(pdfcheck::streamOf(bytes, doc, 1), data);
}

// The hash behind /ID depends on the bytes alone, not on how they were cut.
TEST(ContentHash, SameBytesSameValueAnyCut) {
  std::string text = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n and some more bytes";
  ContentHash whole;
  whole.add(text.data(), text.size());
  for (size_t step : {1u, 3u, 7u, 8u, 9u}) {
    ContentHash cut;
    for (size_t at = 0; at < text.size(); at += step) {
      cut.add(text.data() + at, std::min(step, text.size() - at));
    }
    EXPECT_EQ(cut.value(), whole.value()) << step;
  }
  // A byte changed, a byte more, a zero more: each gives another value in both halves.
  std::vector<std::string> others = {text, text + "x", text + std::string(1, '\0'), text};
  others[3][text.size() - 1] = 'T';
  others[0][0] = '&';
  for (const std::string& other : others) {
    ContentHash h;
    h.add(other.data(), other.size());
    EXPECT_NE(h.value()[0], whole.value()[0]) << other;
    EXPECT_NE(h.value()[1], whole.value()[1]) << other;
  }
}

std::string idOf(const std::string& pdf) {
  size_t at = pdf.rfind("/ID [<");
  return at == std::string::npos ? "" : pdf.substr(at + 6, 32);
}

// The same document gives the same /ID, one that differs in a character of
// its text another.
TEST(PdfWriter, TheIdFollowsTheContent) {
  auto document = [](std::string_view line) {
    PdfForTests pdf(headerless());
    pdf.writer.beginDocument();
    pdf.writer.beginFile("notes.txt");
    pdf.writer.openPage(1, 1);
    pdf.piece(pdf.geometry.marginLeft, pdf.geometry.topY, 0, line);
    pdf.writer.closePage();
    pdf.writer.endDocument(1);
    return pdf.finished();
  };
  std::string id = idOf(document("hello"));
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(idOf(document("hello")), id);
  EXPECT_NE(idOf(document("hellp")), id);
  EXPECT_NE(idOf(document(" hello")), id);
}

// /NumCopies is a key of PDF 1.7; without it the document stays 1.4.
TEST(PdfWriter, TheHeaderNamesTheVersionItsKeysNeed) {
  for (int copies : {1, 3}) {
    PdfForTests pdf(headerless());
    pdf.facts.copies = copies;
    pdf.writer.beginDocument();
    pdf.writer.endDocument(0);
    std::string bytes = pdf.finished();
    EXPECT_EQ(pdfcheck::documentProblem(bytes), "") << copies;
    EXPECT_EQ(bytes.substr(0, 9), copies > 1 ? "%PDF-1.7\n" : "%PDF-1.5\n");
    EXPECT_EQ(bytes.find("/NumCopies 3") != std::string::npos, copies > 1);
  }
}

// An empty input still makes a page: blank, with the header and the
// banners of the file.
TEST(PdfWriter, AnEmptyInputGetsOneBlankPage) {
  Settings s;
  s.classification = "SECRET";
  PdfForTests pdf(s);
  pdf.writer.beginDocument();
  pdf.writer.beginFile("empty.txt");
  pdf.writer.endDocument(0);
  std::string bytes = pdf.finished();
  pdfcheck::Document doc;
  ASSERT_EQ(pdfcheck::documentProblem(bytes, doc), "");
  EXPECT_NE(pdfcheck::objectOf(bytes, doc, kPageTree).find("/Count 1 /Kids"), std::string::npos);
  std::string content = pdfcheck::streamOf(bytes, doc, contentsObject(0));
  EXPECT_NE(content.find("(empty.txt) Tj\n"), std::string::npos) << content;
  EXPECT_NE(content.find("(1) Tj\n"), std::string::npos) << content;
  size_t banner = content.find("(SECRET) Tj");
  ASSERT_NE(banner, std::string::npos) << content;
  EXPECT_NE(content.find("(SECRET) Tj", banner + 1), std::string::npos) << content;
  EXPECT_EQ(content.find("/F0.0"), std::string::npos) << content;  // no body text
}

std::string pageContent(const std::string& bytes) {
  pdfcheck::Document doc;
  EXPECT_EQ(pdfcheck::documentProblem(bytes, doc), "");
  return std::string(pdfcheck::streamOf(bytes, doc, contentsObject(0)));
}

// Pieces become text operators: a line start at the column's edge, the
// next lines a few leadings down by T* and ', further by Td; Tf when the
// font changes, literals with their escapes, the blanks in the strings,
// those a reader would drop marked with their text, the + of a continued
// line two columns to the left, and glyphs beyond plane 0 in their planes'
// fonts.
TEST(PdfContent, PiecesBecomeTextOperators) {
  struct Piece {
    int32_t x, y, blanks;
    std::u16string glyphs;  // all below 0x100: written as bytes
    bool first;
  };
  struct {
    const char* what;
    std::vector<Piece> pieces;
    std::string expected;
  } cases[] = {
      {"lines",
       {{2500, 80700, 0, u"hello", true}, {2500, 79600, 2, u"indented", true}},
       "2500 80700 Td /F0.0 1000 Tf (hello) Tj\n"
       "/Span<</ActualText(  )>>BDC(  ) '\nEMC (indented) Tj\n"},
      {"the next lines, some leadings down",
       {{2500, 80700, 0, u"one", true},
        {2500, 79600, 0, u"two", true},
        {2500, 78500, 0, u"\u0180", true},
        {2500, 76300, 0, u"four", true},
        {2500, 71900, 0, u"eight", true},
        {2500, 71900 - 5 * 1100, 0, u"thirteen", true}},
       "2500 80700 Td /F0.0 1000 Tf (one) Tj\n(two) '\n/F0.1 1000 Tf (\x80) '\n"
       "T* /F0.0 1000 Tf (four) '\nT* T* T* (eight) '\n0 -5500 Td (thirteen) Tj\n"},
      {"blanks within and after",
       {{2500, 80700, 1, u"a b  c   d  ", true}},
       "2500 80700 Td /F0.0 1000 Tf /Span<</ActualText( a)>>BDC( a) Tj\nEMC ( b) Tj\n"
       "/Span<</ActualText(  )>>BDC(  ) Tj\nEMC (c) Tj\n"
       "/Span<</ActualText(   )>>BDC(   ) Tj\nEMC (d) Tj\n"},
      {"escapes",
       {{2500, 80700, 0, u"a(b)\\c\r\xe9", true}},
       "2500 80700 Td /F0.0 1000 Tf (a\\(b\\)\\\\c\\015\xe9) Tj\n"},
      {"continued",
       {{2500, 80700, 0, u"abc", true}, {2500, 79600, 1, u"(ef", false}},
       "2500 80700 Td /F0.0 1000 Tf (abc) Tj\nT* [1200(+)-600]TJ "
       "/Span<</ActualText( \\()>>BDC( \\() Tj\nEMC (ef) Tj\n"},
      {"planes",
       {{2500, 80700, 0, u"A\u0180B\u0281\u0181(\u00e9", true}},
       "2500 80700 Td /F0.1 1000 Tf (A\x80"
       "B) Tj\n/F0.2 1000 Tf (\x81) Tj\n"
       "/F0.1 1000 Tf (\x81\\() Tj\n/F0.0 1000 Tf (\xe9) Tj\n"},
  };
  for (const auto& c : cases) {
    PdfForTests pdf(headerless());
    pdf.writer.beginDocument();
    pdf.writer.beginFile("t");
    pdf.writer.openPage(1, 1);
    for (const Piece& p : c.pieces) {
      bool wide = false;
      for (char16_t g : p.glyphs) wide = wide || g > 0xff;
      if (wide) {
        pdf.piece(p.x, p.y, static_cast<size_t>(p.blanks), std::u16string_view(p.glyphs), p.first);
      } else {
        std::string text(p.glyphs.begin(), p.glyphs.end());
        pdf.piece(p.x, p.y, static_cast<size_t>(p.blanks), std::string_view(text), p.first);
      }
    }
    pdf.writer.closePage();
    pdf.writer.endDocument(1);
    std::string bytes = pdf.finished();
    EXPECT_EQ(pageContent(bytes),
              "q 0.01 0 0 0.01 0 0 cm\n0 g 1100 TL\nBT\n" + c.expected + "ET\nQ\n")
        << c.what;
  }
}

// A '?' the cursor names as a stand-in, counted over the line's pieces,
// is shown from the stand-in font, by the code of its character (one
// code over the blank after a wide one); any other '?' is text.
TEST(PdfContent, AStandInIsShownByTheCodeOfItsCharacter) {
  PdfForTests pdf(headerless());
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
  const std::vector<StandIn> standIns = {{1, U'\u4e2d'}, {2, U'\u0378'}};
  pdf.writer.putStandIns(standIns.data(), standIns.size());
  pdf.piece(2500, 80700, 0, std::string_view("a?"));
  pdf.piece(2500, 79600, 0, std::string_view("? b?"), false);
  pdf.writer.putStandIns(nullptr, 0);
  pdf.piece(2500, 78500, 0, std::string_view("?"));
  // A blank alone before it, which a reader would drop, goes into its span.
  const StandIn first = {0, U'\u4e2d'};
  pdf.writer.putStandIns(&first, 1);
  pdf.piece(2500, 77400, 1, std::string_view("? z"));
  pdf.writer.putStandIns(nullptr, 0);
  pdf.writer.closePage();
  pdf.writer.endDocument(1);
  EXPECT_EQ(pageContent(pdf.finished()),
            "q 0.01 0 0 0.01 0 0 cm\n0 g 1100 TL\nBT\n2500 80700 Td /F0.0 1000 Tf (a?) Tj\n"
            "T* [1200(+)-600]TJ /Q0.0 1000 Tf <01> Tj\n/F0.0 1000 Tf (b) Tj\n"
            "/Q0.0 1000 Tf <02> Tj\n/F0.0 1000 Tf (?) '\n"
            "/Span<</ActualText<FEFF00204E2D>>>BDC( ) '\n/Q0.0 1000 Tf <01> Tj\n"
            "EMC /F0.0 1000 Tf (z) Tj\nET\nQ\n");
}

// The page furniture stands where the PostScript prolog puts it: these
// are its numbers for A4 landscape, two columns, gaudy, with a banner.
TEST(PdfFurniture, WhereThePrologPutsIt) {
  Settings s;
  s.rotated = true;
  s.columns = 2;
  s.gaudy = true;
  s.classification = "SECRET";
  s.headerText = "Memo";
  s.bodyFont = "Courier7";
  std::string bytes = documentOf(1, s);
  std::string content = pageContent(bytes);
  for (const char* expected : {
           "q 0 0.01 -0.01 0 595 0 cm\n",  // 90 rotate 0 -59500 translate
           "0.7 g 3600 50600 7200 3600 re 74500 50600 7200 3600 re f "
           "0.95 g 10800 50600 63700 1800 re f\n",
           "0 G 50 w 42650 49200 m 42650 5300 l S\n",  // the divider, half a point wide
           "1 g ",                                    // the page number, white
           "(SECRET) Tj\n",
           "(Memo) Tj\n",
           "(02:15:00) Tj\n",
           "(07 Dec 92) Tj\n",
       }) {
    EXPECT_NE(content.find(expected), std::string::npos) << expected << "\nin\n" << content;
  }
  EXPECT_NE(bytes.find("/MediaBox [0 0 595 842] /Rotate 90 "), std::string::npos);
  // Both banners, centred on the page's middle (42100) in Helvetica-Bold 28.
  std::string_view banner = "/F2.0 2800 Tf (SECRET) Tj";
  size_t top = content.find(banner);
  ASSERT_NE(top, std::string::npos);
  EXPECT_NE(content.find(banner, top + 1), std::string::npos);
  EXPECT_NE(content.find("36422 54200 Td /F2.0 2800 Tf (SECRET)"), std::string::npos);
}

TEST(PdfFurniture, PlainHeaderEightBodyCharactersApart) {
  Settings s;
  s.paperType = "us";
  std::string content = pageContent(documentOf(1, s));
  // Title at the margin, the date 9 title characters and 8 body characters
  // on, the page number 24 and 8 after that: Courier is 600 thousandths wide.
  EXPECT_NE(content.find("2500 75700 Td /F1.0 1000 Tf (notes.txt) Tj\n10200 0 Td (Mon Dec 07 "
                         "02:15:00 1992) Tj\n19200 0 Td (1) Tj\n"),
            std::string::npos)
      << content;
  EXPECT_EQ(content.find(" re "), std::string::npos);
  EXPECT_EQ(content.find(" l S"), std::string::npos);
}

// A title too wide for the plain header is shortened from the left, once
// an input, and a banner too wide is set smaller: the date and the page
// number stay on the page, the banner within the margins.
TEST(PdfFurniture, TitlesAndBannersFitTheirRoom) {
  Settings s;
  s.classification = "CONFIDENTIAL - INTERNAL USE ONLY - DO NOT DISTRIBUTE";
  PdfForTests pdf(s);
  pdf.writer.beginDocument();
  std::string content;
  for (const char* title :
       {"projects/quillpage/releases/version-1.13/notes/release-notes-v20.txt", "notes.txt"}) {
    pdf.writer.beginFile(title);
    pdf.writer.openPage(1, 1);
    pdf.writer.closePage();
  }
  pdf.writer.endDocument(2);
  std::string bytes = pdf.finished();
  pdfcheck::Document doc;
  ASSERT_EQ(pdfcheck::documentProblem(bytes, doc), "");
  std::string first(pdfcheck::streamOf(bytes, doc, contentsObject(0)));
  std::string second(pdfcheck::streamOf(bytes, doc, contentsObject(1)));
  // 45 characters, then the date 8 body characters on: 45 x 600 + 4800.
  EXPECT_NE(first.find("(...s/version-1.13/notes/release-notes-v20.txt) Tj\n31800 0 Td (Mon Dec "
                       "07 02:15:00 1992) Tj\n19200 0 Td (1) Tj\n"),
            std::string::npos)
      << first;
  EXPECT_NE(second.find("(notes.txt) Tj\n"), std::string::npos) << second;
  // 835 points at 28 points: 545 / 835 of the size, centred on the page.
  EXPECT_NE(first.find("2512 78900 Td /F2.0 1826 Tf (CONFIDENTIAL - INTERNAL USE ONLY - DO NOT "
                       "DISTRIBUTE) Tj"),
            std::string::npos)
      << first;
}

TEST(PdfInfo, TitleAndDate) {
  struct {
    const char* title;
    const char* encoding;
    long offset;
    const char* expected;
  } cases[] = {
      {"a(b)\\", "ascii", 0, "<< /Title (a\\(b\\)\\\\)\n"},
      {"Gr\xc3\xb6\xc3\x9f"
       "e",
       "utf-8", 3600, "<< /Title <FEFF0047007200F600DF0065>\n"},
      {"Gr\xf6\xdf"
       "e",
       "latin1", -5 * 3600, "<< /Title <FEFF0047007200F600DF0065>\n"},
      {"\xe2\x82\xac \xf0\x9f\x98\x80 \xff", "utf-8", 0,
       "<< /Title <FEFF20AC0020D83DDE00002000FF>\n"},
      {"x\xc3", "utf-8", 0, "<< /Title <FEFF007800C3>\n"},  // broken UTF-8 is Windows-1252
  };
  for (const auto& c : cases) {
    Settings s = headerless();
    s.encoding = c.encoding;
    PdfForTests pdf(s);
    pdf.facts.title = c.title;
    pdf.facts.when.tm_gmtoff = c.offset;
    pdf.writer.beginDocument();
    pdf.writer.endDocument(0);
    std::string bytes = pdf.finished();
    EXPECT_NE(bytes.find(c.expected), std::string::npos) << c.title << "\n" << bytes;
    const char* zone = c.offset == 0 ? "Z" : c.offset > 0 ? "+01'00'" : "-05'00'";
    EXPECT_NE(bytes.find(std::string("/CreationDate (D:19921207021500") + zone + ")"),
              std::string::npos)
        << zone;
  }
}

// A bookmark a file, in order, at its first page (a file without a page
// at the page after it, or the last), titled as a PDF text string; page
// labels that start again with each file that has a page, as its headers
// count; the bookmarks open beside the pages when there are several.
TEST(PdfOutline, ABookmarkAFileAtItsFirstPage) {
  struct File {
    const char* title;
    int pages;
  };
  struct {
    std::vector<File> files;
    // The catalog, the outline's root, its items; @k is the number of the
    // root (@0) or of item k, which follow the fonts.
    std::vector<std::string> expected;
  } cases[] = {
      {{{"a.c", 2}, {"(empty)", 0}, {"Gr\xc3\xb6\xc3\x9f" "e", 1}, {"last", 0}},
       {"<< /Type /Catalog /Pages 3 0 R\n/Outlines @0 0 R\n"
        "/PageLabels << /Nums [0 << /S /D >> 2 << /S /D >>] >>\n/PageMode /UseOutlines\n"
        "/ViewerPreferences << /DisplayDocTitle true >> >>\n",
        "<< /Type /Outlines /First @1 0 R /Last @4 0 R /Count 4 >>\n",
        "<< /Title (a.c) /Parent @0 0 R /Next @2 0 R /Dest [6 0 R /Fit] >>\n",
        "<< /Title (\\(empty\\)) /Parent @0 0 R /Prev @1 0 R /Next @3 0 R /Dest [10 0 R /Fit] >>\n",
        "<< /Title <FEFF0047007200F600DF0065> /Parent @0 0 R /Prev @2 0 R /Next @4 0 R "
        "/Dest [10 0 R /Fit] >>\n",
        "<< /Title (last) /Parent @0 0 R /Prev @3 0 R /Dest [10 0 R /Fit] >>\n"}},
      {{{"one.txt", 1}},
       {"<< /Type /Catalog /Pages 3 0 R\n/Outlines @0 0 R\n/PageLabels << /Nums [0 << /S /D >>] >>"
        "\n/ViewerPreferences << /DisplayDocTitle true >> >>\n",
        "<< /Type /Outlines /First @1 0 R /Last @1 0 R /Count 1 >>\n",
        "<< /Title (one.txt) /Parent @0 0 R /Dest [6 0 R /Fit] >>\n"}},
  };
  for (const auto& c : cases) {
    Settings s = headerless();
    s.encoding = "utf-8";
    PdfForTests pdf(s);
    pdf.writer.beginDocument();
    int32_t page = 0;
    for (const File& file : c.files) {
      pdf.writer.beginFile(file.title);
      for (int p = 1; p <= file.pages; ++p) {
        pdf.writer.openPage(p, ++page);
        pdf.piece(pdf.geometry.marginLeft, pdf.geometry.topY, 0, std::string_view("x"));
        pdf.writer.closePage();
      }
    }
    pdf.writer.endDocument(page);
    std::string bytes = pdf.finished();
    pdfcheck::Document doc;
    ASSERT_EQ(pdfcheck::documentProblem(bytes, doc), "");
    auto body = [&](uint32_t number) {
      std::string_view object = pdfcheck::objectOf(bytes, doc, number);
      return std::string(object.substr(object.find('\n') + 1));
    };
    uint32_t root = doc.size - static_cast<uint32_t>(c.files.size()) - 1;
    auto numbered = [root](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;) {
        text.replace(at, 2, std::to_string(root + static_cast<uint32_t>(text[at + 1] - '0')));
      }
      return text;
    };
    EXPECT_EQ(body(kCatalog), numbered(c.expected[0])) << c.files[0].title;
    for (size_t i = 1; i < c.expected.size(); ++i) {
      EXPECT_EQ(body(root + static_cast<uint32_t>(i) - 1), numbered(c.expected[i])) << i;
    }
  }
}

}  // namespace
}  // namespace quillpage
