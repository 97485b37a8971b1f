// The PDF document writer. It takes the events the PostScript page writer
// turns into PostScript - the document start with the prolog's facts, page
// starts, pieces of lines, page ends, the document end - and streams a PDF
// 1.4 document: every page is written when it ends, its content stream from
// one page buffer; every 256 pages close a leaf of the page tree, every
// 1,024 pages a section of the cross-reference table, so nothing grows with
// the length of the input. The fonts, the resources and the root of the
// page tree come last.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/output_sink.h"
#include "layout/geometry.h"
#include "layout/paper.h"
#include "pdf/pdf_content.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_output.h"

namespace quillpage {

// Object numbers follow from the page number alone (pages count from 0):
// the fixed objects, then for every 256 pages a leaf of the page tree and
// each page followed by its content stream.
namespace pdf_objects {

inline constexpr uint32_t kCatalog = 1;
inline constexpr uint32_t kInfo = 2;
inline constexpr uint32_t kPageTree = 3;
inline constexpr uint32_t kResources = 4;
inline constexpr uint32_t kFirstLeaf = 5;
inline constexpr int64_t kLeafPages = 256;
inline constexpr int64_t kSectionPages = 4 * kLeafPages;  // pages of one xref section
inline constexpr uint32_t kLeafObjects = 1 + 2 * kLeafPages;

constexpr uint32_t leafObject(int64_t page) {
  return kFirstLeaf + static_cast<uint32_t>(page / kLeafPages) * kLeafObjects;
}
constexpr uint32_t pageObject(int64_t page) {
  return leafObject(page) + 1 + 2 * static_cast<uint32_t>(page % kLeafPages);
}
constexpr uint32_t contentsObject(int64_t page) { return pageObject(page) + 1; }
// The first number after the objects of the pages.
constexpr uint32_t afterPages(int64_t pages) {
  return pages == 0 ? kFirstLeaf : contentsObject(pages - 1) + 1;
}

}  // namespace pdf_objects

// What the document start knows: what the PostScript prolog is made of.
struct PdfDocumentFacts {
  LayoutState layout;  // after computeLayout: geometry and the options it keeps
  PrologFonts fonts;
  PaperType paper{};
  bool rotated = false;
  std::optional<std::string> headerText;
  std::string title;         // of the document: the first file's name
  std::string creator;       // the version line
  std::tm when{};            // the moment the document was begun
  std::string creationDate;  // as the plain header shows it
  std::string dateText;      // as the gaudy header shows them
  std::string timeText;
  int32_t copies = 1;
};

class PdfWriter {
 public:
  // Font programs to embed are read from fontFolder (ending in a slash).
  PdfWriter(OutputSink& out, std::string programName,
            std::string fontFolder = std::string(kFontFolder));

  // Writes the header, the catalog and the document information. Throws
  // JobEnd for a face the writer has no metrics for.
  void beginDocument(const PdfDocumentFacts& facts);
  void beginPage(int32_t filePage, std::string_view title);
  // A piece of a line at (x, y) after its leading blanks, which are not
  // part of the text; firstPiece is false for the rest of a wrapped line.
  // plain: as PageContent::show has it.
  void piece(int32_t x, int32_t y, int32_t blanks, const char* text, int32_t length,
             bool firstPiece, const ByteKernels* plain = nullptr);
  // The same for glyphs written (plane << 8 | slot).
  void piece(int32_t x, int32_t y, int32_t blanks, const char16_t* glyphs, int32_t length,
             bool firstPiece);
  void endPage();
  // Writes the last leaf, the fonts, the resources, the page tree's root
  // and the last cross-reference section. Reads the font programs to embed.
  void endDocument();

  int64_t pages() const { return pages_; }

 private:
  std::u16string glyphsOf(std::string_view text) const;
  void showCentred(int face, int32_t size, int32_t x, int32_t y, std::string_view text);
  void writeBanner(int32_t baseline);
  void writePlainHeader(int32_t filePage, std::string_view title);
  void writeGaudyHeader(int32_t filePage, std::string_view title);
  void writeLeaf(int64_t firstPage, int64_t count);
  void continuationMark(int32_t x, int32_t y);

  PdfOutput out_;
  PdfFonts fonts_;
  PageContent content_;
  PdfDocumentFacts facts_;
  int body_ = 0;
  int title_ = 0;
  int pageNumber_ = 0;
  int date_ = 0;
  int gaudyTitle_ = 0;
  int classification_ = 0;
  int32_t charWidth_ = 0;  // of the body font, exactly
  int64_t pages_ = 0;
};

}  // namespace quillpage
