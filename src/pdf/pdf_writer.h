// The PDF document writer. It takes the page cursor's calls, as the
// PostScript writer does, and streams a PDF 1.4 document (1.7 with
// /NumCopies): every page is written when it ends, its content stream
// compressed from one page buffer; every 256 pages close a leaf of the page
// tree, every 1,024 pages a section of the cross-reference table, so nothing
// grows with the length of the input. The fonts, the resources, the
// outline (a bookmark a file), the catalog and the root of the page tree
// come last.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_kernels.h"
#include "core/output_sink.h"
#include "layout/decorations.h"
#include "layout/document_facts.h"
#include "layout/document_writer.h"
#include "layout/geometry.h"
#include "layout/line_number.h"
#include "layout/title_fit.h"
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

class PdfWriter final : public DocumentWriter {
 public:
  // Font programs to embed are read from fontFolder (ending in a slash).
  // kernels: those of the fast path's pieces, null when none are sent.
  // Everything given outlives the writer.
  PdfWriter(OutputSink& out, const PageGeometry& geometry, const DocumentFacts& facts,
            const ByteKernels* kernels, std::string programName,
            std::string fontFolder = std::string(kOpenTypeFontFolder));

  // Writes the header, the catalog and the document information. Throws
  // JobEnd for a face the writer has no metrics for.
  void beginDocument() override;
  void beginFile(std::string_view title) override;
  void dropFile() override { files_.pop_back(); }
  void openPage(int32_t filePage, int32_t documentPage) override;
  void putContinuation(const LineSlot& slot) override;
  void putText(const LineSlot& slot, size_t blanks, const char* text, size_t length) override;
  void putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                 size_t length) override;
  void putPlain(const LineSlot& slot, size_t blanks, const char* text, size_t length) override;
  void putNumbered(const LineSlot& slot, uint32_t number, size_t blanks, const char* text,
                   size_t length) override;
  void closeColumn() override;
  void putStandIns(const StandIn* standIns, size_t count) override;
  // Writes the page and its content stream.
  void closePage() override;
  // Writes the last leaf, the fonts, the resources, the page tree's root
  // and the last cross-reference section. Reads the font programs to embed.
  void endDocument(int32_t pages) override;

  // A run of plain lines a column at a time (pdf/column_text.h).
  bool takesColumns() const override { return kernels_ != nullptr; }
  uint32_t putColumn(const LineSlot& slot, uint32_t slotsLeft, const PlainShape& shape,
                     PlainLines& lines, uint32_t& lineNumber) override;

 private:
  std::u16string glyphsOf(std::string_view text) const;
  void showCentred(int face, int32_t size, const Centred& at, const std::u16string& glyphs);
  void writeBands();
  void writePlainHeader(int32_t filePage);
  void writeGaudyHeader(int32_t filePage);
  void writeDivider();
  void writeLeaf(int64_t firstPage, int64_t count);
  uint32_t writeOutline(uint32_t root);
  void writeCatalog(uint32_t outline);
  void toColumn(const LineSlot& slot);
  void moveToPiece(const LineSlot& slot);
  template <typename Char>
  void showWithStandIns(size_t blanks, const Char* text, size_t length);
  void putStyled(const LineSlot& slot, size_t blanks, const char16_t* glyphs, size_t length);
  void writeUnderlines();

  PdfOutput out_;
  PdfFonts fonts_;
  PageContent content_;
  const PageGeometry& geometry_;
  const DocumentFacts& facts_;
  const ByteKernels* kernels_;
  Decorations decorations_;
  std::optional<TitleFit> fit_;  // made when the facts are final: at beginDocument
  // The texts every page shows, decoded once and fitted to their rooms.
  std::u16string title_;  // of the current input
  int64_t titleWidth_ = 0;  // in the title face, as the plain header shows it
  std::optional<std::u16string> headerText_;
  std::u16string classification_;
  int32_t classificationSize_ = 0;  // smaller than the font's for a banner too wide
  std::u16string creationDate_;
  int64_t creationDateWidth_ = 0;
  std::u16string dateText_;
  std::u16string timeText_;
  LineNumberDigits numbers_;
  std::string mark_;                // a continuation mark's text, once made
  std::vector<char> numberedLine_;  // a numbered line's first piece, in a column run
  int body_ = 0;
  int titleFace_ = 0;
  int pageNumberFace_ = 0;
  int dateFace_ = 0;
  int gaudyTitleFace_ = 0;
  int classificationFace_ = 0;
  int32_t charWidth_ = 0;  // of the body font, exactly
  int64_t pages_ = 0;
  // Each input's title as a PDF text string and the page it begins on.
  struct FileStart {
    std::string title;
    int64_t firstPage;
  };
  std::vector<FileStart> files_;
  // The characters of the line being shown that print as '?', by which
  // '?' of the line each is, and the '?'s its pieces have shown so far.
  std::vector<StandIn> standIns_;
  size_t nextStandIn_ = 0;
  uint32_t marksShown_ = 0;
  int32_t column_ = -1;     // whose text object is open; -1: none
  bool continued_ = false;  // a continuation mark put the text position at the piece
  // Courier-Bold, named once a page shows overstruck text.
  int boldFace_ = -1;
  std::u16string unstyled_;  // a styled run's glyphs, without their styles
  // x, y, width, height of the lines under underlined runs, drawn with the page's
  // other paths after its text.
  std::vector<std::array<int32_t, 4>> underlines_;
};

}  // namespace quillpage
