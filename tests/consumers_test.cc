// The documents against the tools people feed them to: Ghostscript's text
// extraction gives every input line back, each character of a UTF-8 text in
// its column, and the DSC tools (psselect, psnup, ps2pdf) take the documents
// apart and put them together.
#include <gtest/gtest.h>

#include <cmath>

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

// utf8.txt as -X utf-8 shows it: letters and their marks composed, the
// invalid bytes read as Windows-1252, the straight quote and the grave as
// they are, and each of the two wide characters without a glyph a '?' and
// a blank.
const char* const kUtf8Shown[] = {
    "Français : l’élève a mangé une crème brûlée à Noël.",
    "Deutsch: Größe, Straße, über, Äpfel, Öl.",
    "Español: ¿Qué tal? ¡Mañana, señor!",
    "Polski: Zażółć gęślą jaźń.",
    "Čeština: Příliš žluťoučký kůň úpěl ďábelské ódy.",
    "Türkçe: Işık, ğüşiöç, İstanbul.",
    "Ελληνικά: Καλημέρα κόσμε, Ωμέγα.",
    "Русский: Съешь же ещё этих мягких булок.",
    "“Curly” ‘quotes’ — dashes – and … an ellipsis, €100.",
    "case '1': `cmd`",
    "┌──────┬──────┐",
    "│ box  │ draw │",
    "└──────┴──────┘",
    "NFD: Caf\u00e9, na\u00efve, Z\u00fcrich.",
    "Invalid: café and À¯ end.",
    "CJK: ? ?  wide.",
};

e2e::Outcome utf8Document(std::vector<std::string> options) {
  e2e::Case run{"utf8", std::move(options), {}};
  run.args.insert(run.args.end(), {"-p", "-", "utf8.txt"});
  return e2e::runCase(run);
}

// The default page in points from the top: the first baseline 55 down
// (787 up on 842), 11 between baselines; columns of 6 from 25.
constexpr double kFirstBaseline = 55, kPitch = 11, kLeft = 25, kCharWidth = 6;

// Each character of the body stands in its line and column, exactly where
// the text puts it: the lines read back from the places equal the input.
TEST(Utf8Text, EveryCharacterInItsColumn) {
  e2e::Outcome o = utf8Document({"-X", "utf-8"});
  ASSERT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "quillpage: utf8.txt: 2 characters have no glyph and print as ?\n");
  std::vector<std::u32string> rows(std::size(kUtf8Shown));
  for (const consumers::PlacedCharacter& c : consumers::placedCharacters(o.out)) {
    ASSERT_EQ(c.page, 1);
    if (c.baseline < kFirstBaseline - kPitch / 2) continue;  // the header
    long line = std::lround((c.baseline - kFirstBaseline) / kPitch);
    long column = std::lround((c.left - kLeft) / kCharWidth);
    auto codePoint = static_cast<uint32_t>(c.character);
    EXPECT_NEAR(c.baseline, kFirstBaseline + line * kPitch, 0.5) << "U+" << std::hex << codePoint;
    EXPECT_NEAR(c.left, kLeft + column * kCharWidth, 0.5) << "line " << line << " col " << column;
    EXPECT_NEAR(c.right - c.left, kCharWidth, 0.5) << "line " << line << " col " << column;
    ASSERT_GE(line, 0);
    ASSERT_GE(column, 0);
    ASSERT_LT(static_cast<size_t>(line), rows.size()) << "U+" << std::hex << codePoint;
    consumers::putAt(rows, static_cast<size_t>(line), static_cast<size_t>(column), c.character);
  }
  consumers::dropTrailingBlanks(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i] == consumers::codePoints(kUtf8Shown[i])) << "line " << i + 1 << ": "
                                                                  << kUtf8Shown[i];
  }
}

TEST(Utf8Text, ThroughPdfEveryLineComesBack) {
  const std::vector<std::string> optionSets[] = {{"-X", "utf-8"},
                                                 {"-X", "utf-8", "-r2G", "-S", "Ωμέγα"}};
  for (const auto& options : optionSets) {
    e2e::Outcome o = utf8Document(options);
    ASSERT_EQ(o.status, 0);
    // Every line between line ends, blanks collapsed.
    std::string text = consumers::pdfText(o.out), lines = "\n";
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
      lines.append(consumers::collapsedBlanks(text.substr(start, end - start))).push_back('\n');
    }
    for (const char* wanted : kUtf8Shown) {
      std::string line = "\n";
      line.append(consumers::collapsedBlanks(wanted)).push_back('\n');
      EXPECT_NE(lines.find(line), std::string::npos) << options.size() << ": " << wanted
                                                     << "\nin:" << lines;
    }
  }
}

// Windows-1252 text reads the same as Latin-1 and, its bytes being no valid
// UTF-8, as UTF-8; no-break space and soft hyphen show as a blank and a
// hyphen, the five undefined bytes as ?.
TEST(Latin1Text, SamePageTextUnderBothEncodings) {
  const std::string undefined = "a\x81" "b\x8d" "c\x8f" "d\x90" "e\x9d" "f\xa0" "g\xad" "h\n";
  std::string shown[2];
  const char* encodings[] = {"latin1", "utf-8"};
  for (int i = 0; i < 2; ++i) {
    e2e::Outcome o = e2e::runCase({"latin1", {"-X", encodings[i], "-p", "-", "latin1.txt", "u.txt"},
                                   {}, e2e::kNoInput, {{"u.txt", undefined}}});
    ASSERT_EQ(o.status, 0) << encodings[i];
    EXPECT_EQ(o.err, "") << encodings[i];
    shown[i] = consumers::extractText(o.out);
    for (const char* wanted : {"Français : l'élève a mangé une crème brûlée à Noël.",
                               "Español: ¿Qué tal? ¡Mañana, señor! ½ × ÷ ± ° © ®",
                               "Windows-1252: € 10, “quoted” – dash …", "a?b?c?d?e?f g-h"}) {
      EXPECT_NE(shown[i].find(wanted), std::string::npos) << encodings[i] << ": " << wanted
                                                          << "\nin:\n" << shown[i];
    }
  }
  EXPECT_EQ(shown[0], shown[1]);
}

// A document of numbered lines, each ending in suffix, and where its second
// page begins.
struct Paged {
  std::vector<std::string> options;
  std::string suffix;
  int pages;
  int secondPageLine;
};

const Paged kPaged[] = {
    {{}, "", 3, 70},
    {{"-X", "utf-8"}, " – ж é Ωμέγα ┼", 3, 70},
    {{"-X", "utf-8", "-G", "-b", "Überblick – Обзор"}, " – ж", 3, 67},
    // A title that holds line feeds and what look like page comments stays
    // inside its string, so the tool still finds the real pages.
    {{"-i", "title\n%%Page: 1 1\n%%Trailer\n%%Pages: 9\n"}, "", 3, 70},
};

std::string lineText(int number, const std::string& suffix) {
  return "line " + std::to_string(number) + suffix;
}

std::string pagedDocument(const Paged& p) {
  std::string text;
  for (int i = 1; i <= 150; ++i) text += lineText(i, p.suffix) + "\n";
  e2e::Case run{"paged", p.options, {}, e2e::kNoInput, {{"t.txt", text}}};
  run.args.insert(run.args.end(), {"-p", "-", "t.txt"});
  e2e::Outcome o = e2e::runCase(run);
  EXPECT_EQ(consumers::trailerPageCount(o.out), p.pages) << p.options.size();
  return o.out;
}

// The paged document run through a DSC tool (its command, then the input
// and the output file), and the tool's document rendered: it must render
// cleanly.
struct ToolOutput {
  std::string document;
  consumers::Rendering shown;
};

void throughTool(const Paged& p, const std::string& command, ToolOutput& made) {
  TempFile doc("doc.ps", pagedDocument(p));
  std::string output = doc.sibling("made.ps");
  auto result = consumers::runCommand(command + " " + doc.path() + " " + output);
  ASSERT_EQ(result.status, 0) << result.output;
  made.document = consumers::readBytes(output);
  made.shown = consumers::render(made.document);
  EXPECT_TRUE(made.shown.clean) << made.shown.output;
}

TEST(DscTools, PsselectPicksTheSecondPage) {
  for (const Paged& p : kPaged) {
    ToolOutput picked;
    ASSERT_NO_FATAL_FAILURE(throughTool(p, "psselect -p2", picked));
    EXPECT_EQ(picked.shown.pages, 1);
    std::string text = consumers::extractText(picked.document);
    EXPECT_NE(text.find(lineText(p.secondPageLine, p.suffix)), std::string::npos) << text;
    EXPECT_EQ(text.find(lineText(p.secondPageLine - 1, p.suffix)), std::string::npos) << text;
  }
}

TEST(DscTools, PsnupMakesATwoUpDocumentThatRenders) {
  for (const Paged& p : kPaged) {
    ToolOutput twoUp;
    ASSERT_NO_FATAL_FAILURE(throughTool(p, "psnup -q -2", twoUp));
    // psnup wraps showpage itself, so its sheets are counted by their comments.
    EXPECT_EQ(consumers::countOf(twoUp.document, "\n%%Page:"), 2) << p.options.size();
  }
}

TEST(DscTools, Ps2pdfKeepsThePageCount) {
  std::string text, utf8Text;
  for (int i = 1; i <= 200; ++i) {
    text += "line " + std::to_string(i) + "\n";
    utf8Text += lineText(i, " – Größe ж Ωμέγα ═╬═ 漢") + "\n";
  }
  const std::vector<std::string> optionSets[] = {{},
                                                 {"-r2G"},
                                                 {"-S", "X", "-N"},
                                                 {"-X", "utf-8"},
                                                 {"-X", "utf-8", "-r2G", "-S", "ГРИФ – Ωμέγα"},
                                                 {"-X", "utf-8", "-2", "-N"},
                                                 {"-X", "utf-8", "-G", "-r", "-b", "Überblick"}};
  for (const auto& options : optionSets) {
    bool utf8 = !options.empty() && options[0] == "-X";
    e2e::Case run{"pdf", options, {}, e2e::kNoInput, {{"t.txt", utf8 ? utf8Text : text}}};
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
