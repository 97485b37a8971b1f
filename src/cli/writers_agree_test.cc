// The page cursor drives the PostScript and the PDF writer through the same
// interface: the same input puts the same text at the same places on the
// same pages in both documents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/geometry_for_tests.h"
#include "layout/page_cursor.h"
#include "pdf/pdf_check_for_tests.h"
#include "pdf/pdf_writer.h"
#include "postscript/postscript_writer.h"
#include "text/formatter.h"

namespace quillpage {
namespace {

// One piece of text and where it starts, the common form both documents are reduced to. Pages
// count from 1, and x and y stay in the units the documents write, where a glyph is 600 wide. The
// defaulted comparison makes a difference in any field a mismatch.
struct Shown {
  int64_t page;
  int64_t x, y;
  std::string text;
  bool operator==(const Shown&) const = default;
};

// Lets gtest print a mismatch as readable places instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "page " << s.page << " at " << s.x << "," << s.y << ": " << s.text;
}

// The literal at text[at] ("(" on), unescaped; at moves past it.
std::string literal(const std::string& text, size_t& at) {
  std::string value;
  // A backslash is dropped and the character after it kept as it stands, so (a\)b) gives a)b and
  // the escaped parenthesis does not end the literal. Octal escapes are not decoded, and the
  // closing parenthesis must be there, as the loop has no other end.
  for (++at; text[at] != ')'; ++at) {
    if (text[at] == '\\') ++at;
    value += text[at];
  }
  ++at;
  return value;
}

std::vector<int64_t> numbers(const std::string& text) {
  std::vector<int64_t> values;
  size_t at = 0;
  while (at < text.size()) {
    size_t used = 0;
    // stoll throws where no number stands, so callers cut the operator off first: "700 50" gives
    // 700 and 50.
    values.push_back(std::stoll(text.substr(at), &used));
    at += used;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return values;
}

// "(text) Y X T", "(text) Y X N L", each maybe after "Y X K " (a "+").
std::vector<Shown> fromPostScript(const std::string& document) {
  std::vector<Shown> shown;
  int64_t page = 0;
  size_t start = 0;
  for (size_t end; (end = document.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = document.substr(start, end - start);
    // The colon matters: the %%Pages: comment must not count as a page.
    if (line.rfind("%%Page:", 0) == 0) ++page;
    if (line.rfind("%%", 0) == 0 || line == "EndPage" ||
        line.find("StartPage") != std::string::npos)
      continue;
    size_t open = line.find('(');
    if (open > 0) {  // the continuation mark
      // Cutting three characters before the parenthesis removes " K ". The operands come as Y X,
      // so at[1] is the x, and the mark stands two glyphs (1200) to its left.
      std::vector<int64_t> at = numbers(line.substr(0, open - 3));
      shown.push_back({page, at[1] - 1200, at[0], "+"});
    }
    std::string text = literal(line, open);
    std::string rest = line.substr(open + 1);
    // L carries a count of leading blanks that are not in the string. "(a) 700 50 3 L" shows a at
    // x 50 + 3 * 600 = 1850, y 700.
    bool blanks = rest.back() == 'L';
    std::vector<int64_t> at = numbers(rest.substr(0, rest.size() - 2));
    shown.push_back({page, at[1] + (blanks ? at[2] * 600 : 0), at[0], text});
  }
  return shown;
}

// Trailing blanks show nothing: neither writer need keep them.
std::string withoutTrailingBlanks(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Every string of every page, at the text position the moves and the
// strings before it made (Courier: 600 thousandths a glyph). Strings that
// follow one another on a line are one piece, shown where its first
// character that is not a blank stands, as the PostScript shows it.
std::vector<Shown> fromPdf(const std::string& document, int64_t pages) {
  std::vector<Shown> shown;
  pdfcheck::Document doc;
  EXPECT_EQ(pdfcheck::documentProblem(document, doc), "");
  // Joins a string to the last piece when it starts exactly where that one ends: after "ab" at x
  // 0, a string at 1200 on the same line continues it. x is taken by reference and moves past the
  // string either way.
  auto show = [&shown](int64_t page, int64_t& x, int64_t y, const std::string& text) {
    if (!shown.empty() && shown.back().page == page && shown.back().y == y &&
        shown.back().x + 600 * static_cast<int64_t>(shown.back().text.size()) == x) {
      shown.back().text += text;
    } else {
      shown.push_back({page, x, y, text});
    }
    x += 600 * static_cast<int64_t>(text.size());
  };
  for (int64_t page = 0; page < pages; ++page) {
    std::string content(pdfcheck::streamOf(document, doc, pdf_objects::contentsObject(page)));
    size_t leadingAt = content.find(" TL\n");
    int64_t lineX = 0, lineY = 0, x = 0;
    // The leading is the operand just before TL; T* and ' move down by it.
    int64_t leading = std::stoll(content.substr(content.rfind(' ', leadingAt - 1) + 1));
    std::vector<int64_t> operands;
    std::string text;
    bool inArray = false;
    // The body's text objects follow the header's, which the check leaves out.
    for (size_t at = leadingAt + 4; at < content.size();) {
      char c = content[at];
      if (c == ' ' || c == '\n') {
        ++at;
      } else if (c == '(') {
        text = literal(content, at);
        // Strings in an array are shown as they are met, since the numbers between them move x.
        // Outside an array the string waits in text for its Tj or '.
        if (inArray) show(page + 1, x, lineY, text);
      } else if (c == '[' || c == ']') {
        inArray = c == '[';
        ++at;
      } else if (c == '<' || c == '>') {
        ++at;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        size_t used = 0;
        operands.push_back(std::stoll(content.substr(at), &used));
        // A number in the array is subtracted, so -1800 moves three glyphs to the right.
        if (inArray) x -= operands.back();
        at += used;
      } else {
        size_t end = content.find_first_of(" \n()<>[]", at + 1);
        std::string op = content.substr(at, end - at);
        if (op == "BT") {
          lineX = lineY = 0;
        } else if (op == "Td") {
          // Td counts from the start of the current line, not from where the last string ended.
          lineX += operands[0];
          lineY += operands[1];
        } else if (op == "T*" || op == "'") {
          lineY -= leading;
        }
        // The order matters for ', which moves down a line, returns to its start and only then
        // shows its string.
        if (op == "BT" || op == "Td" || op == "T*" || op == "'") x = lineX;
        if (op == "Tj" || op == "'") show(page + 1, x, lineY, text);
        operands.clear();
        at = end;
      }
    }
  }
  // Done only after all joining, because show() relies on the full length of each piece. A piece
  // needs at least one character that is not a blank, or substr throws.
  for (Shown& s : shown) {
    size_t blanks = s.text.find_first_not_of(' ');
    s.x += 600 * static_cast<int64_t>(blanks);
    s.text = withoutTrailingBlanks(s.text.substr(blanks));
  }
  return shown;
}

struct Case {
  const char* what;
  int16_t columns;
  bool wrap;
  int16_t linesPerColumn;
  bool lineNumbers;
};

TEST(WritersAgree, SameTextAtTheSamePlaces) {
  std::string text;
  // Seven kinds of line take turns: among them runs of 201 to 425 letters for wrapping and
  // cutting, characters that need escaping, leading blanks, tabs and empty lines.
  for (int i = 1; i <= 230; ++i) {
    std::string n = std::to_string(i);
    switch (i % 7) {
      case 0:
        text += "\f\n";
        break;  // a column break
      case 1:
        text += std::string(200 + i, 'w') + "\n";
        break;
      case 2:
        text += "  (indented) \\ " + n + "\n";
        break;
      case 3:
        text += "\n";
        break;
      case 4:
        text += "\ttab\t" + n + "\n";
        break;
      default:
        text += "line " + n + "\n";
        break;
    }
  }
  const Case cases[] = {
      {"one column", 1, true, 0, false},
      {"two columns", 2, true, 0, false},
      {"cut lines", 1, false, 0, false},
      {"few lines a column", 2, true, 7, true},
  };
  for (const Case& c : cases) {
    // No header, so that only body text is compared.
    PageGeometry geometry = geometryForTests({.columns = c.columns,
                                              .wrap = c.wrap,
                                              .linesPerColumn = c.linesPerColumn,
                                              .header = false});
    DocumentFacts facts;
    facts.fonts.bodyName = "Courier";
    facts.fonts.titleName = "Courier-Bold";
    facts.paper = *findPaper("a4");
    // Both writers get the same calls in the same order. Two files go through one cursor, each
    // from its own copy of the text.
    auto write = [&](DocumentWriter& writer) {
      PageCursor cursor(geometry, writer, &bestKernels());
      writer.beginDocument();
      for (const char* title : {"a", "b"}) {
        InputSource in{std::string(text)};
        formatFile(in, cursor, title, c.lineNumbers);
      }
      cursor.endDocument();
    };

    std::string ps;
    OutputSink psOut(&ps);
    PostScriptWriter psWriter(psOut, geometry, facts, &bestKernels());
    write(psWriter);
    psOut.flush();
    // Drops the prolog, whose lines are not in the form fromPostScript reads. The %%EndProlog line
    // stays and is skipped there.
    ps.erase(0, ps.find("%%EndProlog\n"));

    std::string pdf;
    OutputSink pdfOut(&pdf);
    PdfWriter pdfWriter(pdfOut, geometry, facts, &bestKernels(), "test");
    write(pdfWriter);
    pdfOut.flush();

    std::vector<Shown> fromPs = fromPostScript(ps);
    for (Shown& s : fromPs) s.text = withoutTrailingBlanks(s.text);
    // Two empty lists would compare equal, and back() below needs an element.
    ASSERT_GT(fromPs.size(), 300u) << c.what;
    int64_t pages = fromPs.back().page;
    EXPECT_EQ(fromPdf(pdf, pages), fromPs) << c.what;
    // fromPdf reads only the pages it is told to, so the page count is what reveals extra ones in
    // the PDF.
    EXPECT_NE(pdf.find("/Count " + std::to_string(pages) + " /Kids"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace quillpage
