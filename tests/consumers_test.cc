// The documents against the tools people feed them to: Ghostscript's text
// extraction gives every input line back, and the DSC tools (psselect,
// psnup, ps2pdf) take the documents apart and put them together.
#include <gtest/gtest.h>


#include "consumers.h"
#include "e2e_harness.h"

namespace {

using consumers::TempFile;

// A text with what a formatter can get wrong: tabs, characters PostScript
// escapes, blank lines, indentation, and lines longer than any column.
std::string sampleText() {
  std::string text;
  for (int i = 1; i <= 160; ++i) {
    std::string n = std::to_string(i);
    switch (i % 8) {
      case 0: text += "plain line " + n + " of the sample"; break;
      case 1: text += "\ttabbed\t" + n + "\tcolumns\tx"; break;
      case 2: text += "escapes (" + n + ") and \\back\\slashes\\ ((nested))"; break;
      case 3: break;  // an empty line
      case 4: text += "      indented " + n; break;
      case 5:
        for (int w = 0; w < 30; ++w) text += "long" + n + "w" + std::to_string(w) + " ";
        break;
      case 6: text += "punctuation: a,b;c.d-e+f=g[h]{i}<j>k/l " + n; break;
      case 7: text += "Line " + n + " ends here."; break;
    }
    text += "\n";
  }
  return text;
}

std::string withoutBlanks(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') result += c;
  }
  return result;
}

// The output lines an input line becomes: tabs expanded, the number in front,
// cut into pieces of the column's width.
std::vector<std::string> pieces(const std::string& line, int number, bool numbered, size_t width) {
  std::string text;
  if (numbered) {
    std::string digits = std::to_string(number) + ":";
    text = std::string(8 - std::min<size_t>(8, digits.size()), ' ') + digits;
  }
  for (char c : line) {
    if (c == '\t') {
      text.append(8 - text.size() % 8, ' ');
    } else {
      text += c;
    }
  }
  std::vector<std::string> result;
  for (size_t at = 0; at < text.size(); at += width) result.push_back(text.substr(at, width));
  return result;
}

struct LostCase {
  const char* name;
  std::vector<std::string> options;
  size_t lineChars;
  bool numbered;
};

TEST(NothingLost, EveryInputLineComesBackFromTheRenderedText) {
  const LostCase cases[] = {
      {"plain", {}, 90, false},
      {"line numbers", {"-N"}, 90, true},
      {"two columns", {"-2"}, 42, false},
      {"landscape", {"-r"}, 130, false},
      {"landscape two columns gaudy", {"-r2G"}, 88, false},
      {"gaudy", {"-G", "-b", "header (text)"}, 90, false},
      {"classification numbered", {"-S", "SECRET", "-N", "-T", "us"}, 93, true},
  };
  std::string text = sampleText();
  for (const LostCase& c : cases) {
    e2e::Case run{"lost", c.options, {}, e2e::kNoInput, {{"sample.txt", text}}};
    run.args.insert(run.args.end(), {"-p", "-", "sample.txt"});
    e2e::Outcome o = e2e::runCase(run);
    ASSERT_EQ(o.status, 0) << c.name;
    std::string extracted = withoutBlanks(consumers::extractText(o.out));
    size_t start = 0;
    int number = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      ++number;
      for (const std::string& piece :
           pieces(text.substr(start, end - start), number, c.numbered, c.lineChars)) {
        std::string wanted = withoutBlanks(piece);
        if (wanted.empty()) continue;
        EXPECT_NE(extracted.find(wanted), std::string::npos)
            << c.name << ": line " << number << " piece '" << piece << "'";
      }
    }
  }
}

std::string threePageDocument(std::vector<std::string> options = {}) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += "line " + std::to_string(i) + "\n";
  options.insert(options.end(), {"-p", "-", "t.txt"});
  e2e::Outcome o = e2e::runCase({"three", options, {}, e2e::kNoInput, {{"t.txt", text}}});
  EXPECT_EQ(consumers::trailerPageCount(o.out), 3);
  return o.out;
}

void expectPsselectPicksTheSecondPage(const std::string& threePages) {
  TempFile doc("doc.ps", threePages);
  std::string picked = doc.sibling("picked.ps");
  auto result = consumers::runCommand("psselect -p2 " + doc.path() + " " + picked);
  ASSERT_EQ(result.status, 0) << result.output;
  std::string document = consumers::readBytes(picked);
  consumers::Rendering shown = consumers::render(document);
  EXPECT_TRUE(shown.clean) << shown.output;
  EXPECT_EQ(shown.pages, 1);
  std::string text = consumers::extractText(document);
  EXPECT_NE(text.find("line 70"), std::string::npos);
  EXPECT_EQ(text.find("line 69\n"), std::string::npos);
}

TEST(DscTools, PsselectPicksTheSecondPage) { expectPsselectPicksTheSecondPage(threePageDocument()); }

// A title that holds line feeds and what look like page comments stays
// inside its string, so the tool still finds the real pages.
TEST(DscTools, PsselectPicksTheSecondPageWhenTheTitleHeldLineFeeds) {
  expectPsselectPicksTheSecondPage(
      threePageDocument({"-i", "title\n%%Page: 1 1\n%%Trailer\n%%Pages: 9\n"}));
}

TEST(DscTools, PsnupMakesATwoUpDocumentThatRenders) {
  TempFile doc("doc.ps", threePageDocument());
  std::string twoUp = doc.sibling("two-up.ps");
  auto result = consumers::runCommand("psnup -q -2 " + doc.path() + " " + twoUp);
  ASSERT_EQ(result.status, 0) << result.output;
  std::string document = consumers::readBytes(twoUp);
  consumers::Rendering shown = consumers::render(document);
  EXPECT_TRUE(shown.clean) << shown.output;
  // psnup wraps showpage itself, so its sheets are counted by their comments.
  size_t sheets = 0;
  for (size_t at = document.find("\n%%Page:"); at != std::string::npos;
       at = document.find("\n%%Page:", at + 1)) {
    ++sheets;
  }
  EXPECT_EQ(sheets, 2u);
}

TEST(DscTools, Ps2pdfKeepsThePageCount) {
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\n";
  const std::vector<std::string> optionSets[] = {{}, {"-r2G"}, {"-S", "X", "-N"}};
  for (const auto& options : optionSets) {
    e2e::Case run{"pdf", options, {}, e2e::kNoInput, {{"t.txt", text}}};
    run.args.insert(run.args.end(), {"-p", "-", "t.txt"});
    e2e::Outcome o = e2e::runCase(run);
    TempFile doc("doc.ps", o.out);
    std::string pdf = doc.sibling("doc.pdf");
    auto convert = consumers::runCommand("ps2pdf " + doc.path() + " " + pdf);
    ASSERT_EQ(convert.status, 0) << convert.output;
    auto info = consumers::runCommand("pdfinfo " + pdf + " | grep '^Pages:'");
    EXPECT_EQ(withoutBlanks(info.output), "Pages:" + std::to_string(consumers::trailerPageCount(o.out)))
        << options.size();
  }
}

}  // namespace
