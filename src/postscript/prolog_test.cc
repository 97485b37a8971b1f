/*
 * Builds prologs from chosen settings and compares the PostScript text with what is expected, the
 * default document in full and the variants by fragments. Settings pass through computeGeometry
 * and factsFromSettings to writeProlog, which writes into a string through an OutputSink. The
 * document font list is also tested alone, without a prolog around it.
 */
#include "postscript/prolog.h"

#include <gtest/gtest.h>

#include "core/version.h"

namespace quillpage {
namespace {

// Fixed dates keep the expected text independent of the clock. The first form appears in the
// creation comment and the plain header, the other two in the gaudy header.
const DateTexts kDecember7 = {"Mon Dec 07 02:15:00 1992", "07 Dec 92", "02:15:00"};

// Settings come by value, so missing fonts can be filled in here; this must precede
// computeGeometry, whose returned fonts factsFromSettings needs. Title, name, creator and dates
// are set afterwards, since the assignment from factsFromSettings replaces the whole struct.
std::string prolog(Settings s, const char* paper = "a4", std::string title = "notes.txt") {
  if (!s.bodyFont) s.bodyFont = (s.columns == 2 && s.rotated) ? "Courier7" : "Courier10";
  if (!s.titleFont) s.titleFont = "Courier-Bold10";
  std::string text;
  OutputSink out(&text);
  PageGeometry geometry;
  PageFonts f = computeGeometry(s, *findPaper(paper), geometry, "qp");
  DocumentFacts facts = factsFromSettings(s, *findPaper(paper), f);
  facts.title = title;
  facts.forName = "guest";
  facts.creator = versionText;
  facts.dates = kDecember7;
  writeProlog(out, geometry, facts);
  // The return value is taken from text before the sink is destroyed, so bytes written out later
  // than this would be lost.
  out.flush();
  return text;
}

template <typename Change>
Settings with(Change change) {
  Settings s;
  change(s);
  return s;
}

TEST(WriteProlog, DefaultDocument) {
  // The scale makes one unit a hundredth of a point: a 10-point font is scaled to 1000, and 80700
  // is 807 points up. StartPage expects two strings on the stack; its first show takes the upper
  // one, its last show the lower.
  EXPECT_EQ(prolog({}),
            "%!PS-Adobe-1.0\n"
            "%%Title: notes.txt\n"
            "%%Creator: " +
                std::string(versionText) + "\n" +
                "%%For: guest\n"
                "%%CreationDate: Mon Dec 07 02:15:00 1992\n"
                "%%DocumentFonts: Courier Courier-Bold \n"
                "%%Pages: (atend)\n"
                "%%EndComments\n"
                "1 100 div dup scale\n"
                "/#copies 1 def\n"
                "/BodyF /Courier findfont 1000 scalefont def\n"
                "/CW BodyF setfont ( ) stringwidth pop def\n"
                "/Titlef  /Courier-Bold findfont 1000 scalefont def\n"
                "/K         { -2 CW mul add exch moveto (+) show } def\n"
                "/L         { CW mul add exch moveto show } def\n"
                "/T         { exch moveto show } def\n"
                "/M         { CW mul 0 rmoveto } def\n"
                "/Centre    { dup stringwidth pop 2 div neg 0 rmoveto } def\n"
                "/StartPage { /SavedPage save def\n"
                "  0 setgray Titlef setfont 2500 80700 moveto show 8 M (Mon Dec 07 02:15:00 1992) "
                "show 8 M show\n"
                "  BodyF setfont 0 setgray } def\n"
                "/EndPage   {showpage SavedPage restore } def\n"
                "%%EndProlog\n");
}

TEST(WriteProlog, GaudyLandscapeTwoColumns) {
  Settings s;
  s.rotated = true;
  s.columns = 2;
  s.gaudy = true;
  std::string text = prolog(s);
  EXPECT_NE(text.find("%%DocumentFonts: Times-Roman Times-Bold Helvetica-Bold Courier "
                      "Courier-Bold \n"),
            std::string::npos);
  EXPECT_NE(text.find("/Gpnf    /Helvetica-Bold findfont 3600 scalefont def\n"
                      "/Gdatef  /Times-Bold findfont 1200 scalefont def\n"
                      "/Gtitlef /Times-Roman findfont 1400 scalefont def\n"),
            std::string::npos);
  // The centres follow from the boxes: 3600 + 7200 / 2 = 7200 for the date, 74500 + 3600 = 78100
  // for the page number, and 10800 + 63700 / 2 = 42650 for the title and the rule between the
  // columns.
  EXPECT_NE(
      text.find(
          "/Gb        { newpath moveto 7200 0 rlineto 0 3600 rlineto -7200 0 rlineto fill } def\n"
          "/Gr        { newpath moveto 63700 0 rlineto 0 1800 rlineto -63700 0 rlineto fill } "
          "def\n"
          "/G         { 0.7 setgray 3600 53400 Gb 74500 53400 Gb 0.95 setgray 10800 53400 Gr } "
          "def\n"
          "/StartPage { /SavedPage save def\n"
          "  G\n"
          "  Gtitlef setfont 42650 54030 moveto Centre 0 setgray show\n"
          "  Gpnf    setfont 78100 53940 moveto Centre 1 setgray show\n"
          "  Gdatef  setfont 7200 54000 moveto (02:15:00) Centre 0 setgray show\n"
          "                  7200 55680 moveto (07 Dec 92) Centre show\n"
          "  BodyF setfont 0 setgray } def\n"
          "/EndPage   { 42650 52000 moveto 0 -49500 rlineto stroke showpage SavedPage restore } "
          "def\n"),
      std::string::npos);
}

// A header that doesn't show the two page strings must still pop them, or they would stay on the
// stack. Line feeds and carriage returns in a title become '?', which keeps the %%Title comment on
// one line.
TEST(WriteProlog, Variants) {
  Settings memo = with([](Settings& s) { s.headerText = "Memo"; });
  Settings empty = with([](Settings& s) { s.headerText = ""; });
  Settings off = with([](Settings& s) { s.showHeader = false; });
  Settings landscape = with([](Settings& s) { s.rotated = true; });
  // Same settings as landscape; only the paper differs, moving the translation from 595 to 612
  // points, the paper's width.
  Settings us = landscape;
  Settings classified = with([](Settings& s) { s.classification = "RESTRICTED"; });
  Settings sameFont = with([](Settings& s) { s.titleFont = "Courier12"; });
  struct {
    const char* name;
    std::string text;
    const char* expected;
  } cases[] = {
      {"memo", prolog(memo),
       "\n  0 setgray Titlef setfont 2500 80700 moveto pop pop (Memo) show\n"},
      {"empty", prolog(empty), " moveto pop pop () show\n"},
      {"off", prolog(off),
       "/StartPage { /SavedPage save def\npop pop   BodyF setfont 0 setgray } def\n"},
      {"off lists the title font", prolog(off), "%%DocumentFonts: Courier Courier-Bold \n"},
      {"a4 landscape", prolog(landscape), "/#copies 1 def\n90 rotate 0 -59500 translate\n"},
      {"us landscape", prolog(us, "us"), "/#copies 1 def\n90 rotate 0 -61200 translate\n"},
      {"same font once", prolog(sameFont), "%%DocumentFonts: Courier \n"},
      {"us classification", prolog(classified, "us"),
       "/Classf  /Helvetica-Bold findfont 2800 scalefont def\n/ClassString (RESTRICTED) def\n"
       "/StartPage { /SavedPage save def\n"
       "  Classf setfont 30600 73900 moveto ClassString Centre 0 setgray show\n"
       "  0 setgray Titlef setfont 2500 72900 moveto "},
      {"us classification end", prolog(classified, "us"),
       "/EndPage   {  Classf setfont 30600 3600 moveto ClassString Centre 0 setgray show\n"
       "showpage SavedPage restore } def\n"},
      {"title with line feed", prolog({}, "a4", "a\nb\rc"), "%%Title: a?b?c\n"},
  };
  for (const auto& c : cases) EXPECT_NE(c.text.find(c.expected), std::string::npos) << c.name;
  // Equal first and last positions mean a single rotate; the landscape cases above already prove
  // there is one.
  EXPECT_EQ(prolog(landscape).find("rotate"), prolog(landscape).rfind("rotate"));
  EXPECT_EQ(prolog({}).find("rotate"), std::string::npos);
}

std::string written(const DocumentFontList& list) {
  std::string text;
  OutputSink out(&text);
  writeDocumentFonts(out, list);
  out.flush();
  return text;
}

// Four additions leave three names: the repeated Courier is dropped, while courier counts as
// another name because case matters.
TEST(DocumentFontList, DistinctNamesNewestFirst) {
  DocumentFontList list;
  EXPECT_EQ(written(list), "");
  addDocumentFont(list, "Courier-Bold");
  addDocumentFont(list, "Courier");
  addDocumentFont(list, "Courier");
  addDocumentFont(list, "courier");
  EXPECT_EQ(written(list), "courier Courier Courier-Bold ");
}

}  // namespace
}  // namespace quillpage
