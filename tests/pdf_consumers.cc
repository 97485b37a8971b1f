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
  if (words.size() < 4 || words[0] != "P5" || words[3] != "255") return picture;
  picture.width = std::atoi(words[1].c_str());
  picture.height = std::atoi(words[2].c_str());
  size_t size = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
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

}  // namespace

std::string pdfProblems(const std::string& pdf) {
  std::string problems = quillpage::pdfcheck::documentProblem(pdf);
  TempFile file("doc.pdf", pdf);
  consumers::CommandResult check = consumers::runCommand("qpdf --check " + file.path());
  if (check.status != 0 || check.output.find("WARNING") != std::string::npos ||
      check.output.find("No syntax or stream encoding errors found") == std::string::npos) {
    problems += "qpdf --check said:\n" + check.output;
  }
  return problems + readerWarnings(pdf);
}

int pdfPages(const std::string& pdf) {
  TempFile file("doc.pdf", pdf);
  std::string info = consumers::runCommand("pdfinfo " + file.path()).output;
  size_t at = info.find("\nPages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
}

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
  std::vector<std::pair<size_t, size_t>> columns;  // start, width
  for (size_t at = 0; at < dashes.size();) {
    size_t stop = dashes.find(' ', at);
    if (stop == std::string::npos) stop = dashes.size();
    columns.emplace_back(at, stop - at);
    at = stop + 1;
  }
  std::vector<ListedFont> fonts;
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
  std::string lower = mupdf.output;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (mupdf.status != 0 || lower.find("warning") != std::string::npos ||
      lower.find("error") != std::string::npos) {
    said += "mutool info said:\n" + mupdf.output;
  }
  consumers::CommandResult gs = consumers::runCommand(
      "gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage -dPDFSTOPONWARNING " + file.path());
  if (gs.status != 0 || !gs.output.empty()) said += "Ghostscript said:\n" + gs.output;
  return said;
}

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
  consumers::runCommand("pdftoppm -gray -aa no -aaVector no -r 72 -f 1 -l 1 -singlefile " +
                        file.path() + " " + stem);
  return readPgm(consumers::readBytes(stem + ".pgm"));
}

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

int64_t differingPixels(const Picture& a, const Picture& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return -1;
  std::vector<int> ba = blurred(a), bb = blurred(b);
  int64_t best = std::numeric_limits<int64_t>::max();
  for (int dy = -2; dy <= 2; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) {
      int64_t differing = 0;
      for (int y = 2; y < a.height - 2; ++y) {
        for (int x = 2; x < a.width - 2; ++x) {
          int va = ba[static_cast<size_t>(y * a.width + x)];
          int vb = bb[static_cast<size_t>((y + dy) * a.width + x + dx)];
          differing += std::abs(va - vb) > 64;
        }
      }
      best = std::min(best, differing);
    }
  }
  return best;
}

}  // namespace pdfconsumers
