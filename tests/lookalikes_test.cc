// Characters without a glyph of their own, read back by the tools people
// use: Ghostscript's txtwrite finds each look-alike in the PostScript in the
// columns it takes, pdftotext finds it in the PDF, and neither document
// counts a look-alike as a character without a glyph.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf_consumers.h"

namespace {

struct Group {
  const char* name;
  std::string written;
  std::string reads;  // as the page shows it, a column a character
};

const Group kGroups[] = {
    {"space separators", "a\u2000b\u2003c\u2009d\u200Ae\u202Ff\u205Fg\u1680h\u2007i|",
     "a b c d e f g h i|"},
    {"ideographic space", "[\u3000]", "[  ]"},
    {"hyphens", "co\u2010op non\u2011stop", "co-op non-stop"},
    {"soft hyphen and zero-width", "co\u00ADop a\u200Bb", "coop ab"},
    {"fullwidth", "\uFF31\uFF35\uFF29\uFF2C\uFF2C\uFF01|", "Q U I L L ! |"},
    {"subscripts", "H\u2082O x\u2080\u2089\u208A", "H2O x09+"},
    {"compatibility ligatures", "\u01C4\u01C5\u01C9 \u01F2", "D\u017DD\u017Elj Dz"},
    {"Roman numerals", "\u2167 \u2177 \u216B|", "VIII viii XII|"},
    {"enclosed", "\u2460 \u2469 \u2487|", "1 10 (20)|"},
    {"fractions", "\u2153 \u215A", "1\u20443 5\u20446"},
    {"squared", "\u33A1\u3372|", "m2da|"},
    {"styled letters", "\U0001D400\U0001D41B\U0001D4D2 \u2102\u211D \u02B0", "AbC CR h"},
    {"canonical equivalents", "\u037E \u1F71\u1F73 \u212B", "; \u03AC\u03AD \u00C5"},
    {"halfwidth and small forms", "\uFFE8\uFFE9 \uFE50\uFE59|", "\u2502\u2190 , ( |"},
};

std::string groupText() {
  std::string text;
  for (const Group& g : kGroups) text += g.written + "\n";
  return text;
}

e2e::Outcome document(const std::vector<std::string>& format) {
  e2e::Case run{"lookalikes", {"-X", "utf-8"}, {}, e2e::kNoInput, {{"look.txt", groupText()}}};
  run.args.insert(run.args.end(), format.begin(), format.end());
  run.args.insert(run.args.end(), {"-p", "-", "look.txt"});
  return e2e::runCase(run);
}

// The default page in points from the top: the first baseline 55 down,
// 11 between baselines; columns of 6 from 25.
constexpr double kFirstBaseline = 55, kPitch = 11, kLeft = 25, kCharWidth = 6;

TEST(Lookalikes, GhostscriptReadsEachInItsColumns) {
  e2e::Outcome o = document({});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");  // not one character counted as without a glyph
  std::vector<std::u32string> rows(std::size(kGroups));
  for (const consumers::PlacedCharacter& c : consumers::placedCharacters(o.out)) {
    ASSERT_EQ(c.page, 1);
    if (c.baseline < kFirstBaseline - kPitch / 2) continue;  // the header
    long line = std::lround((c.baseline - kFirstBaseline) / kPitch);
    long column = std::lround((c.left - kLeft) / kCharWidth);
    ASSERT_GE(line, 0);
    ASSERT_GE(column, 0);
    ASSERT_LT(static_cast<size_t>(line), rows.size());
    consumers::putAt(rows, static_cast<size_t>(line), static_cast<size_t>(column), c.character);
  }
  consumers::dropTrailingBlanks(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i] == consumers::codePoints(kGroups[i].reads)) << kGroups[i].name;
  }
}

TEST(Lookalikes, PdftotextReadsEach) {
  e2e::Outcome o = document({"-O", "pdf"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(pdfconsumers::pdfProblems(o.out), "");
  std::string text = pdfconsumers::pdfText(o.out), lines = "\n";
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
       start = end + 1) {
    lines.append(consumers::collapsedBlanks(text.substr(start, end - start))).push_back('\n');
  }
  for (const Group& g : kGroups) {
    std::string line = "\n";
    line.append(consumers::collapsedBlanks(g.reads)).push_back('\n');
    EXPECT_NE(lines.find(line), std::string::npos) << g.name << "\nin:" << lines;
  }
}

}  // namespace
