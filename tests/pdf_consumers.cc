/*
 * Hands PDF and PostScript documents to outside tools and turns the answers into values a test can
 * compare: lines of text, bookmarks, page counts, fonts, pictures, or a string of complaints that
 * is empty when there are none. The functions that run a tool write the document into a TempFile,
 * run a command on its path and parse the output, so the file object must outlive the command.
 * Other functions work on text or pixels in memory: printedLines and firstMissing set what a
 * PostScript document prints against what a reader extracts, and turnBack and differingPixels do
 * the same for rendered pages. No state is kept between calls.
 */
#include "pdf_consumers.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

#include "consumers.h"
#include "pdf/pdf_check_for_tests.h"

namespace pdfconsumers {

namespace {

using consumers::TempFile;

// A binary PGM (P5) file: header words separated by blanks, # comments.
Picture readPgm(const std::string& bytes) {
  Picture picture;
  std::vector<std::string> words;
  size_t at = 0;
  while (words.size() < 4 && at < bytes.size()) {
    if (bytes[at] == '#') {
      // Without a line end the position becomes npos, which ends the loop; the word count below
      // then rejects the file.
      at = bytes.find('\n', at);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[end]))) ++end;
    words.push_back(bytes.substr(at, end - at));
    at = end;
  }
  // Only one byte a pixel is understood. Any other header gives a picture without pixels, which
  // differingPixels answers with -1.
  if (words.size() < 4 || words[0] != "P5" || words[3] != "255") return picture;
  picture.width = std::atoi(words[1].c_str());
  picture.height = std::atoi(words[2].c_str());
  size_t size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
  // One blank separates the header from the pixels, and the loop stopped on it. "P5\n2 2\n255\n"
  // stops at 10, so the four pixels are bytes 11 to 14 and the file needs 15 bytes.
  if (at + 1 + size > bytes.size()) return {};
  picture.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1),
                        bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + size));
  return picture;
}

// The mean of the 5x5 pixels around each pixel (fewer at the edges), in
// two passes: along the rows, then down the columns.
std::vector<int> blurred(const Picture& p) {
  constexpr int r = 2;
  auto at = [&p](int x, int y) { return static_cast<size_t>(y * p.width + x); };
  std::vector<int> rows(p.pixels.size()), out(p.pixels.size());
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // The sum is divided by the pixels really covered, so a page's edge does not come out
      // darker: at x = 0 the window is columns 0 to 2 and the divisor 3.
      int lo = std::max(0, x - r), hi = std::min(p.width, x + r + 1), sum = 0;
      for (int i = lo; i < hi; ++i) sum += p.pixels[at(i, y)];
      rows[at(x, y)] = sum / (hi - lo);
    }
  }
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int lo = std::max(0, y - r), hi = std::min(p.height, y + r + 1), sum = 0;
      for (int i = lo; i < hi; ++i) sum += rows[at(x, i)];
      out[at(x, y)] = sum / (hi - lo);
    }
  }
  return out;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A form feed ends a line of its own and stays in it, so page ends remain visible in a comparison;
// blanks are dropped only from what follows the last feed. "a\n\fb  \n" gives "a", "\f" and "b". A
// final line end adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    for (size_t feed; (feed = line.find('\f')) != std::string::npos;) {
      lines.push_back(line.substr(0, feed + 1));
      line.erase(0, feed + 1);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A PostScript literal from text[at] ("(" on), its escapes undone.
std::string postScriptLiteral(const std::string& text, size_t& at) {
  // The caller's position is moved just past the closing parenthesis, where printedLines goes on
  // reading the operands. An octal escape must have all three digits: \351 becomes the one byte
  // 233.
  std::string value;
  for (++at; at < text.size() && text[at] != ')'; ++at) {
    if (text[at] != '\\') {
      value += text[at];
    } else if (text[at + 1] >= '0' && text[at + 1] <= '7') {
      value += static_cast<char>(std::stoi(text.substr(at + 1, 3), nullptr, 8));
      at += 3;
    } else {
      value += text[++at];
    }
  }
  ++at;
  return value;
}

// A JSON string from text[at] (the opening quote), its escapes undone:
// \uXXXX of the Basic Multilingual Plane as UTF-8.
std::string jsonString(const std::string& text, size_t at) {
  std::string value;
  for (++at; at < text.size() && text[at] != '"'; ++at) {
    if (text[at] != '\\') {
      value += text[at];
    } else if (text[++at] != 'u') {
      value += text[at] == 'n' ? '\n' : text[at];
    } else {
      auto c = static_cast<unsigned>(std::stoul(text.substr(at + 1, 4), nullptr, 16));
      at += 4;
      if (c < 0x80) {
        value += static_cast<char>(c);
      } else if (c < 0x800) {
        value += static_cast<char>(0xC0 | c >> 6);
        value += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        value += static_cast<char>(0xE0 | c >> 12);
        value += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        value += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
  }
  return value;
}

// The numbers after every "key": in a part of qpdf's JSON.
std::vector<int> jsonNumbers(const std::string& json, const std::string& key) {
  std::vector<int> values;
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1)) {
    // The number ends at the first character that is not a digit. A null reads as 0 and still
    // takes its place in the list, which keeps later values at their positions.
    values.push_back(std::atoi(json.c_str() + at + key.size()));
  }
  return values;
}

std::string qpdfJson(const std::string& pdf, const std::string& key) {
  TempFile file("doc.pdf", pdf);
  return consumers::runCommand("qpdf --json --json-key=" + key + " " + file.path()).output;
}

}  // namespace

std::vector<Bookmark> pdfOutline(const std::string& pdf) {
  std::string json = qpdfJson(pdf, "outlines");
  std::vector<Bookmark> bookmarks;
  const std::string title = "\"title\": ";
  // Titles and page numbers are gathered in two separate scans and paired by position, so both
  // keys must occur in the same order throughout the JSON. A title beyond the last page number
  // keeps page 0.
  std::vector<int> pages = jsonNumbers(json, "\"destpageposfrom1\": ");
  for (size_t at = json.find(title); at != std::string::npos; at = json.find(title, at + 1)) {
    bookmarks.push_back({jsonString(json, at + title.size()), 0});
  }
  for (size_t i = 0; i < bookmarks.size() && i < pages.size(); ++i) bookmarks[i].page = pages[i];
  return bookmarks;
}

// qpdf gives each label range by the index of its first page, counted from 0: a range that begins
// on the third page gives 2.
std::vector<int> pdfLabelStarts(const std::string& pdf) {
  return jsonNumbers(qpdfJson(pdf, "pagelabels"), "\"index\": ");
}

std::vector<std::string> copiedLines(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  return linesOf(consumers::runCommand("pdftotext -enc UTF-8 " + file.path() + " -").output);
}

std::vector<std::string> mupdfLines(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  // Its standard error (a warning about its own build, at most) is not text.
  return linesOf(
      consumers::runCommand("mutool draw -F txt " + file.path() + " 2>/dev/null").output);
}

// A body line is "(text) Y X T" or "(text) Y X N L" (N blanks before the
// text), after "Y X K " for a continued piece.
std::vector<std::string> printedLines(const std::string& postscript) {
  std::vector<std::string> lines;
  // Procedures defined in the prolog are passed over. Without this marker the search starts at
  // npos and the result is empty.
  size_t start = postscript.find("%%EndProlog");
  for (size_t end; (end = postscript.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = postscript.substr(start, end - start);
    bool body = line.ends_with(" T") || line.ends_with(" L");
    size_t open = line.find('(');
    if (!body || open == std::string::npos || line.find("StartPage") != std::string::npos) continue;
    // Operands before the literal mean a continued piece, which gets a "+ " in front to tell it
    // from the start of a line.
    std::string printed = open > 0 ? "+ " : "";
    std::string text = postScriptLiteral(line, open);
    if (line.ends_with(" L")) {
      std::string rest = line.substr(open);
      // Skipping back over " L" lands on the last digit of N, and the blank before it marks where
      // N begins. "(ls) 55 25 4 L" has N = 4 and gives "ls" after four blanks.
      size_t count = rest.rfind(' ', rest.size() - 3);
      printed.append(static_cast<size_t>(std::stoi(rest.substr(count + 1))), ' ');
    }
    printed += text;
    while (!printed.empty() && printed.back() == ' ') printed.pop_back();
    lines.push_back(printed);
  }
  return lines;
}

std::string firstMissing(const std::vector<std::string>& expected,
                         const std::vector<std::string>& got, bool inOrder) {
  std::vector<bool> used(got.size());
  size_t at = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    size_t found = inOrder ? at : 0;
    while (found < got.size() && (used[found] || got[found] != expected[i])) ++found;
    if (found == got.size()) {
      // Up to three lines after the last match show where the two texts parted.
      std::string context;
      for (size_t k = at; k < got.size() && k < at + 3; ++k) context += "\n  got: " + got[k];
      return "line " + std::to_string(i + 1) + ": '" + expected[i] + "'" + context;
    }
    used[found] = true;
    at = found + 1;
  }
  return "";
}

std::string pdfProblems(const std::string& pdf) {
  std::string problems = quillpage::pdfcheck::documentProblem(pdf);
  TempFile file("doc.pdf", pdf);
  consumers::CommandResult check = consumers::runCommand("qpdf --check " + file.path());
  // The exit status alone does not decide: a warning counts as a problem, and the sentence that
  // reports success must be there too.
  if (check.status != 0 || check.output.find("WARNING") != std::string::npos ||
      check.output.find("No syntax or stream encoding errors found") == std::string::npos) {
    problems += "qpdf --check said:\n" + check.output;
  }
  return problems + readerWarnings(pdf);
}

int pdfPages(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  std::string info = consumers::runCommand("pdfinfo " + file.path()).output;
  // The line end in front keeps the word from matching inside another line, and 7 is the length of
  // the text searched for. -1 means pdfinfo named no page count.
  size_t at = info.find("\nPages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
}

// With -raw the text comes in the order of the content stream, whereas copiedLines takes the order
// pdftotext works out from the layout.
std::string pdfText(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  return consumers::runCommand("pdftotext -raw -enc UTF-8 " + file.path() + " -").output;
}

std::vector<ListedFont> pdfFonts(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  std::string listing = consumers::runCommand("pdffonts " + file.path()).output;
  // The line of dashes under the heading gives the columns' widths.
  size_t rule = listing.find("\n---");
  if (rule == std::string::npos) return {};
  size_t end = listing.find('\n', rule + 1);
  std::string dashes = listing.substr(rule + 1, end - rule - 1);
  // Cells are cut by position because they may hold blanks themselves, as "Type 1" does; splitting
  // at blanks would shift the later columns.
  std::vector<std::pair<size_t, size_t>> columns;  // start, width
  for (size_t at = 0; at < dashes.size();) {
    size_t stop = dashes.find(' ', at);
    if (stop == std::string::npos) stop = dashes.size();
    columns.emplace_back(at, stop - at);
    at = stop + 1;
  }
  std::vector<ListedFont> fonts;
  // Column 5 is the last one read, so a listing with fewer than six columns yields no fonts.
  for (size_t at = end + 1; at < listing.size() && columns.size() >= 6;) {
    size_t stop = listing.find('\n', at);
    if (stop == std::string::npos) stop = listing.size();
    std::string line = listing.substr(at, stop - at);
    at = stop + 1;
    auto column = [&line, &columns](size_t i) {
      std::string text = line.size() > columns[i].first
                             ? line.substr(columns[i].first, columns[i].second)
                             : std::string();
      while (!text.empty() && text.back() == ' ') text.pop_back();
      return text;
    };
    fonts.push_back({column(0), column(1), column(3) == "yes", column(4) == "yes",
                     column(5) == "yes"});
  }
  return fonts;
}

std::string readerWarnings(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  std::string said;
  consumers::CommandResult mupdf = consumers::runCommand("mutool info " + file.path());
  std::string lower = lowered(mupdf.output);
  if (mupdf.status != 0 || lower.find("warning") != std::string::npos ||
      lower.find("error") != std::string::npos) {
    said += "mutool info said:\n" + mupdf.output;
  }
  // With -q a document without complaints prints nothing, so any output counts. The nullpage
  // device interprets the page without making a picture.
  consumers::CommandResult gs = consumers::runCommand(
      "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage -dPDFSTOPONWARNING " + file.path());
  if (gs.status != 0 || !gs.output.empty()) said += "Ghostscript said:\n" + gs.output;
  return said;
}

// At 72 dots an inch a point is a pixel, so width and height are the picture's size as well.
// FIXEDMEDIA keeps the document's own page size request from changing it.
Picture renderPostScriptPage(const std::string& document, int width, int height) {
  TempFile file("doc.ps", document);
  std::string picture = file.sibling("page.pgm");
  consumers::runCommand(
      "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pgmraw -r72 -dFirstPage=1 "
      "-dLastPage=1 -dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" +
      std::to_string(width) + " -dDEVICEHEIGHTPOINTS=" + std::to_string(height) +
      " -sOutputFile=" + picture + " " + file.path());
  return readPgm(consumers::readBytes(picture));
}

Picture renderPdfPage(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  std::string stem = file.sibling("page");
  // -singlefile leaves the page number out of the name, so the picture is the stem plus ".pgm".
  // Smoothing is off so that edges do not turn into greys.
  consumers::runCommand("pdftoppm -gray -aa no -aaVector no -r 72 -f 1 -l 1 -singlefile " +
                        file.path() + " " + stem);
  return readPgm(consumers::readBytes(stem + ".pgm"));
}

// Undoes a quarter turn clockwise. From a turned picture 3 wide and 2 high comes one 2 wide and 3
// high, whose top left pixel is taken from the turned one's top right, (2, 0).
Picture turnBack(const Picture& p) {
  Picture turned{p.height, p.width, std::vector<uint8_t>(p.pixels.size())};
  // (x, y) of the upright page shows at (width - 1 - y, x) of the turned one.
  for (int y = 0; y < turned.height; ++y) {
    for (int x = 0; x < turned.width; ++x) {
      turned.pixels[static_cast<size_t>(y * turned.width + x)] =
          p.pixels[static_cast<size_t>(x * p.width + (p.width - 1 - y))];
    }
  }
  return turned;
}

// Tries the 25 shifts of up to two pixels each way, applied to the whole page, and returns the
// smallest count, so that two renderers may place a page slightly apart. -1 means the pictures
// cannot be compared, which a caller must tell from 0, no difference.
int64_t differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return -1;
  std::vector<int> ba = blurred(a), bb = blurred(b);
  int64_t best = std::numeric_limits<int64_t>::max();
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      int64_t differing = 0;
      // The margin of two keeps the shifted position inside the picture; without it a shift of -2
      // would read before the first row.
      for (int y = 2; y < a.height - 2; ++y) {
        for (int x = 2; x < a.width - 2; ++x) {
          int va = ba[static_cast<size_t>(y * a.width + x)];
          int vb = bb[static_cast<size_t>((y + dy) * a.width + x + dx)];
          // On black and white pages one pixel moves the mean of 25 by about 10, so away from the
          // edges six differing pixels (61) pass and seven (71) count.
          differing += std::abs(va - vb) > 64;
        }
      }
      best = std::min(best, differing);
    }
  }
  return best;
}

}  // namespace pdfconsumers
