// The tools people read PDF documents with: qpdf checks the structure,
// pdfinfo counts the pages, pdftotext extracts the text, pdftoppm renders
// the pages, to be set beside Ghostscript's rendering of the PostScript.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pdfconsumers {

// An empty text when qpdf --check, mutool info and Ghostscript pass the
// document without a warning and its cross-reference sections and stream
// lengths hold together.
std::string pdfProblems(const std::string& pdf);

// The page count pdfinfo reports, -1 when it reports none.
int pdfPages(const std::string& pdf);

// The text pdftotext extracts, in the order the pages draw it (-raw).
std::string pdfText(const std::string& pdf);

// A font as pdffonts lists it.
struct ListedFont {
  std::string name;  // with its subset tag
  std::string type;  // "Type 1", "Type 1C"
  bool embedded = false;
  bool subset = false;
  bool toUnicode = false;
};
std::vector<ListedFont> pdfFonts(const std::string& pdf);

// What MuPDF (mutool info) and Ghostscript (reading every page) say beyond
// the facts of a document: an empty text when neither warns.
std::string readerWarnings(const std::string& pdf);
// The text as a reader copies it out: pdftotext in its reading order (no
// -layout, no -raw), and MuPDF's text output. Lines without their
// trailing blanks; a form feed ends each page.
std::vector<std::string> copiedLines(const std::string& pdf);
std::vector<std::string> mupdfLines(const std::string& pdf);

// The lines a PostScript document shows, as a reader should copy them from
// the same document in PDF: each piece after its blanks, a continued one
// after "+ " (the mark two columns to the left). Plane 0 text only: the
// PostScript shows other planes as slots.
std::vector<std::string> printedLines(const std::string& postscript);

// The first of expected that got does not hold as a whole line, after
// the line that held the one before (inOrder), or (not inOrder) beside the
// lines that held the others: empty when all of them are there.
std::string firstMissing(const std::vector<std::string>& expected,
                         const std::vector<std::string>& got, bool inOrder = true);

// The bookmarks qpdf finds (qpdf --json), in order: each one's title and
// the page it points at (from 1).
struct Bookmark {
  std::string title;
  int page = 0;
  bool operator==(const Bookmark&) const = default;
};
inline void PrintTo(const Bookmark& b, std::ostream* os) { *os << b.title << " at " << b.page; }
std::vector<Bookmark> pdfOutline(const std::string& pdf);

// The pages (from 0) where qpdf finds the page labels begin a range.
std::vector<int> pdfLabelStarts(const std::string& pdf);

// A grey picture of a page, one byte a pixel, rows from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// Page 1 at 72 dots an inch: PostScript by Ghostscript on a sheet of the
// given points, PDF by pdftoppm, both without anti-aliasing.
Picture renderPostScriptPage(const std::string& document, int width, int height);
Picture renderPdfPage(const std::string& pdf);

// The page turned a quarter turn back (counter-clockwise), as a landscape
// PDF page, displayed upright, lies on the PostScript's upright sheet.
Picture turnBack(const Picture& picture);

// How many pixels differ clearly (by more than 64 of 255 after a 5x5 blur,
// which hides how two rasterizers draw the edges of small glyphs) at the
// best of the shifts of up to 2 pixels each way: the two renderers may
// place a page a pixel apart. -1 when the sizes differ.
int64_t differingPixels(const Picture& a, const Picture& b);

}  // namespace pdfconsumers
