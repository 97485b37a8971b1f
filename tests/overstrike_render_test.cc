// Overstruck text as the tools people read it with see it: Ghostscript's
// txtwrite and pdftotext read each pair once, in the column it takes, and
// the rendered page draws bold heavier than the plain face and a line under
// what is underlined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf_consumers.h"

namespace {

e2e::Outcome runNamed(const std::string& name) {
  for (const e2e::Case& c : e2e::overstrikeCases()) {
    if (c.name == name) return e2e::runCase(c);
  }
  ADD_FAILURE() << "no case " << name;
  return {};
}

e2e::Outcome run(const std::vector<std::string>& args, const std::string& text) {
  e2e::Case c{"overstrike", args, {"LOGNAME=guest"}, e2e::kNoInput, {{"in.txt", text}}};
  c.args.insert(c.args.end(), {"-p", "-", "in.txt"});
  return e2e::runCase(c);
}

// The default page in points from the top: the first baseline 55 down,
// 11 between baselines; columns of 6 from 25.
constexpr double kFirstBaseline = 55, kPitch = 11, kLeft = 25, kCharWidth = 6;

// The body as txtwrite places it: a row a line slot, a character a column.
std::vector<std::u32string> bodyRows(const std::string& document) {
  std::vector<std::u32string> rows;
  for (const consumers::PlacedCharacter& c : consumers::placedCharacters(document)) {
    if (c.page != 1 || c.baseline < kFirstBaseline - kPitch / 2) continue;  // the header
    auto line = static_cast<size_t>(std::lround((c.baseline - kFirstBaseline) / kPitch));
    auto column = static_cast<size_t>(std::lround((c.left - kLeft) / kCharWidth));
    if (rows.size() <= line) rows.resize(line + 1);
    std::u32string& row = rows[line];
    if (row.size() <= column) row.resize(column + 1, U' ');
    row[column] = c.character;
  }
  for (std::u32string& row : rows) {
    while (!row.empty() && row.back() == U' ') row.pop_back();
  }
  return rows;
}

// The man page's lines as they read, and where they stand.
const struct {
  size_t row;
  const char* reads;
} kManRows[] = {
    {2, "NAME"},        {3, "       ls - list directory contents"},
    {5, "SYNOPSIS"},    {6, "       ls [OPTION]... [FILE]..."},
    {8, "DESCRIPTION"}, {11, "       --sort is specified."},
};

TEST(Overstrike, GhostscriptReadsEachPairOnceInItsColumn) {
  e2e::Outcome o = runNamed("overstrike_man_page");
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(consumers::renderProblems(o.out), "");
  std::vector<std::u32string> rows = bodyRows(o.out);
  for (const auto& r : kManRows) {
    ASSERT_LT(r.row, rows.size());
    EXPECT_TRUE(rows[r.row] == consumers::codePoints(r.reads)) << r.reads;
  }
}

TEST(Overstrike, PdftotextReadsEachPairOnce) {
  e2e::Outcome o = runNamed("overstrike_man_page_pdf");
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(pdfconsumers::pdfProblems(o.out), "");
  std::string text = pdfconsumers::pdfText(o.out);
  for (const char* words : {"NAME\n", "SYNOPSIS\n", "ls [OPTION]... [FILE]...", "DESCRIPTION\n"}) {
    EXPECT_NE(text.find(words), std::string::npos) << words << "\nin:\n" << text;
  }
  EXPECT_EQ(text.find("NNA"), std::string::npos) << text;
}

// A tab after overstruck text stops where it stops after plain text.
TEST(Overstrike, TabStopsCountAPairOnce) {
  for (const char* encoding : {"ascii", "latin1", "utf-8"}) {
    e2e::Outcome o = run({"-X", encoding}, "B\bBo\bol\bld\bd\tx\nBold\tx\n_\ba_\bb\tx\n");
    std::vector<std::u32string> rows = bodyRows(o.out);
    ASSERT_EQ(rows.size(), 3u) << encoding;
    EXPECT_TRUE(rows[0] == U"Bold    x") << encoding;
    EXPECT_TRUE(rows[1] == rows[0]) << encoding;
    EXPECT_TRUE(rows[2] == U"ab      x") << encoding;
  }
}

// A line of the page at 72 dots an inch: its ink, and the longest run of
// dark pixels in any one row of it (letters stand apart; only a line under
// them joins them all).
struct Band {
  int64_t ink = 0;
  int longestRun = 0;
};

// The bands of ink from the top, each ending at a row without any.
std::vector<Band> bandsOf(const pdfconsumers::Picture& p) {
  std::vector<Band> bands;
  bool inBand = false;
  for (int y = 0; y < p.height; ++y) {
    Band row;
    for (int x = 0, run = 0; x < p.width; ++x) {
      bool dark = p.pixels[static_cast<size_t>(y * p.width + x)] < 128;
      run = dark ? run + 1 : 0;
      row.ink += dark;
      row.longestRun = std::max(row.longestRun, run);
    }
    if (row.ink == 0) {
      inBand = false;
      continue;
    }
    if (!inBand) bands.emplace_back();
    inBand = true;
    bands.back().ink += row.ink;
    bands.back().longestRun = std::max(bands.back().longestRun, row.longestRun);
  }
  return bands;
}

// "NAME" plain, bold, underlined and both, in 30 points without a header:
// bold takes clearly more ink than plain, an underline runs under the
// word's four columns of 18 points.
TEST(Overstrike, BoldIsHeavierAndUnderlineIsDrawn) {
  const std::string text =
      "NAME\nN\bNA\bAM\bME\bE\n_\bN_\bA_\bM_\bE\n_\bN\bN_\bA\bA_\bM\bM_\bE\bE\n";
  for (const char* format : {"ps", "pdf"}) {
    e2e::Outcome o = run({"-B", "-f", "Courier30", "-X", "utf-8", "-O", format}, text);
    ASSERT_EQ(o.status, 0) << format;
    pdfconsumers::Picture page = std::string(format) == "pdf"
                                     ? pdfconsumers::renderPdfPage(o.out)
                                     : pdfconsumers::renderPostScriptPage(o.out, 595, 842);
    std::vector<Band> bands = bandsOf(page);
    // The underlines lie apart from the letters, bands of their own.
    ASSERT_EQ(bands.size(), 6u) << format;
    const Band &plain = bands[0], &bold = bands[1], &under = bands[2], &underLine = bands[3],
               &both = bands[4], &bothLine = bands[5];
    EXPECT_GT(bold.ink * 10, plain.ink * 13) << format;
    EXPECT_GT(both.ink * 10, under.ink * 13) << format;
    for (const Band* letters : {&plain, &bold, &under, &both}) {
      EXPECT_LT(letters->longestRun, 2 * 18) << format;  // serifs may touch
    }
    for (const Band* line : {&underLine, &bothLine}) {
      EXPECT_GE(line->longestRun, 4 * 18 - 2) << format;
      EXPECT_LE(line->longestRun, 4 * 18 + 2) << format;
    }
  }
}

}  // namespace
