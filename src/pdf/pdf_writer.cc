#include "pdf/pdf_writer.h"

#include <vector>

#include "core/literal.h"
#include "layout/glyph_planes.h"
#include "layout/text_decoder.h"

namespace quillpage {

namespace {

using namespace pdf_objects;

std::string twoDigits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// D:YYYYMMDDHHmmSS and the offset from UTC: Z, or +HH'mm' / -HH'mm'.
std::string pdfDate(const std::tm& when) {
  std::string year = std::to_string(when.tm_year + 1900);
  std::string date = "D:" + std::string(year.size() < 4 ? 4 - year.size() : 0, '0') + year +
                     twoDigits(when.tm_mon + 1) + twoDigits(when.tm_mday) +
                     twoDigits(when.tm_hour) + twoDigits(when.tm_min) + twoDigits(when.tm_sec);
  long offset = when.tm_gmtoff / 60;
  if (offset == 0) return date + "Z";
  date += offset < 0 ? '-' : '+';
  if (offset < 0) offset = -offset;
  return date + twoDigits(static_cast<int>(offset / 60)) + "'" +
         twoDigits(static_cast<int>(offset % 60)) + "'";
}

// The characters of a text as the -X encoding reads it: UTF-8 where it is
// valid, else (and for ascii and latin1) Windows-1252 byte by byte.
std::u32string charactersOf(std::string_view bytes, TextEncoding encoding) {
  std::u32string chars;
  const auto* start = reinterpret_cast<const uint8_t*>(bytes.data());
  const auto* end = start + bytes.size();
  for (size_t i = 0; i < bytes.size();) {
    uint8_t b = start[i];
    if (encoding == TextEncoding::utf8 && b >= 0x80) {
      Utf8Sequence s = decodeUtf8Sequence(start + i, end);
      if (s.length != 0) {
        chars.push_back(s.codePoint);
        i += s.length;
        continue;
      }
    }
    char32_t c = b < 0x80 ? b : cp1252ToUnicode(b);
    chars.push_back(c != 0 ? c : U'\uFFFD');
    ++i;
  }
  return chars;
}

bool plainAscii(const std::u32string& chars) {
  for (char32_t c : chars) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A text string of the document information: a literal when it is
// printable ASCII, else UTF-16BE with its byte order mark, in hex.
std::string textString(std::string_view bytes, TextEncoding encoding) {
  std::u32string chars = charactersOf(bytes, encoding);
  if (plainAscii(chars)) {
    std::string literal(literalRoom(bytes.size()), '\0');
    char* end = putLiteral(literal.data(), bytes.data(), bytes.size());
    literal.resize(static_cast<size_t>(end - literal.data()));
    return literal;
  }
  std::string hex = "<FEFF";
  for (char32_t c : chars) hex += hexUnits(c);
  return hex + ">";
}

// Paper dimensions are in points and positions in hundredths, so a factor
// of 50 is half a dimension, 35 is 0.35 and 60 is 0.6 of one; 7/20 and 7/10
// of a font size lower a baseline by about half the height of capitals.
// These are the PostScript prolog's numbers.
int32_t centreX(const LayoutState& l) { return (l.marginLeft - l.marginRight + l.pageWidth) / 2; }

}  // namespace

PdfWriter::PdfWriter(OutputSink& out, std::string programName, std::string fontFolder)
    : out_(out, programName), fonts_(programName, std::move(fontFolder)), content_(fonts_) {}

void PdfWriter::beginDocument(const PdfDocumentFacts& facts) {
  facts_ = facts;
  const LayoutState& l = facts_.layout;
  const PrologFonts& f = facts_.fonts;
  body_ = fonts_.face(f.bodyName);
  title_ = fonts_.face(f.titleName);
  if (l.gaudyOn) {
    pageNumber_ = fonts_.face(f.pageNumberName);
    date_ = fonts_.face(f.dateName);
    gaudyTitle_ = fonts_.face(f.gaudyTitleName);
  }
  if (l.classification) classification_ = fonts_.face(f.classificationName);
  charWidth_ = l.bodySize * 6 / 10;  // Courier's 600 thousandths, as the prolog's CW
  // The comment of bytes above 127 tells a transfer that the file is binary.
  out_.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  out_.beginObject(kCatalog);
  out_.print("<< /Type /Catalog /Pages ", kPageTree, " 0 R");
  if (facts_.copies > 1) out_.print(" /ViewerPreferences << /NumCopies ", facts_.copies, " >>");
  out_.write(" >>\n");
  out_.endObject();
  out_.beginObject(kInfo);
  std::string creator = textString(facts_.creator, TextEncoding::ascii);
  out_.print("<< /Title ", textString(facts_.title, l.encoding), "\n/Creator ", creator,
             "\n/Producer ", creator, "\n/CreationDate (", pdfDate(facts_.when), ") >>\n");
  out_.endObject();
}

std::u16string PdfWriter::glyphsOf(std::string_view text) const {
  std::u16string glyphs;
  decodeLineCodes(text, facts_.layout.encoding, false, glyphs);
  return glyphs;
}

void PdfWriter::showCentred(int face, int32_t size, int32_t x, int32_t y, std::string_view text) {
  std::u16string glyphs = glyphsOf(text);
  int64_t width = content_.width(face, size, glyphs.data(), glyphs.size());
  content_.moveTo(static_cast<int32_t>(x - width / 2), y);
  content_.show(face, size, glyphs.data(), glyphs.size());
}

void PdfWriter::writeBanner(int32_t baseline) {
  const LayoutState& l = facts_.layout;
  content_.raw("0 g ");
  showCentred(classification_, facts_.fonts.classificationSize, l.pageWidth / 2, baseline,
              *l.classification);
}

// The title, the creation date and the page label, eight body characters
// apart, or the header text alone.
void PdfWriter::writePlainHeader(int32_t filePage, std::string_view title) {
  const LayoutState& l = facts_.layout;
  content_.raw("0 g ");
  int32_t x = l.marginLeft;
  auto showAt = [&](std::string_view text) {
    std::u16string glyphs = glyphsOf(text);
    content_.moveTo(x, l.headerY);
    content_.show(title_, l.titleSize, glyphs.data(), glyphs.size());
    x = static_cast<int32_t>(x + content_.width(title_, l.titleSize, glyphs.data(), glyphs.size()) +
                             8 * charWidth_);
  };
  if (facts_.headerText) {
    showAt(*facts_.headerText);
    return;
  }
  showAt(title);
  showAt(facts_.creationDate);
  showAt(std::to_string(filePage));
}

void PdfWriter::writeGaudyHeader(int32_t filePage, std::string_view title) {
  const LayoutState& l = facts_.layout;
  const PaperType& paper = facts_.paper;
  const PrologFonts& f = facts_.fonts;
  int32_t middle = centreX(l);
  int32_t bandY = l.headerY - 100 * paper.boxHeight;
  int32_t leftBoxMiddle = l.marginLeft + 50 * paper.boxWidth;
  int32_t dateY = l.headerY - 60 * paper.boxHeight;
  content_.raw("0 g ");
  showCentred(gaudyTitle_, f.gaudyTitleSize, middle, bandY + 35 * paper.barHeight, title);
  if (facts_.headerText) {
    showCentred(gaudyTitle_, f.gaudyTitleSize, middle, l.headerY - 35 * paper.barHeight,
                *facts_.headerText);
  }
  content_.raw("1 g ");
  showCentred(pageNumber_, f.pageNumberSize, l.pageWidth - l.marginRight - 50 * paper.boxWidth,
              l.headerY - 50 * paper.boxHeight - 7 * f.pageNumberSize / 20,
              std::to_string(filePage));
  content_.raw("0 g ");
  showCentred(date_, f.dateSize, leftBoxMiddle, dateY - 7 * f.dateSize / 10, facts_.timeText);
  showCentred(date_, f.dateSize, leftBoxMiddle, dateY + 7 * f.dateSize / 10, facts_.dateText);
}

void PdfWriter::beginPage(int32_t filePage, std::string_view title) {
  const LayoutState& l = facts_.layout;
  const PaperType& paper = facts_.paper;
  content_.clear();
  // Hundredths of a point; a landscape page is turned as the prolog turns it.
  if (facts_.rotated) {
    content_.raw("q 0 0.01 -0.01 0 ");
    content_.number(paper.width);
    content_.raw(" 0 cm\n");
  } else {
    content_.raw("q 0.01 0 0 0.01 0 0 cm\n");
  }
  if (l.gaudyOn) {  // two darker boxes and the bar between them
    int32_t boxWidth = 100 * paper.boxWidth;
    int32_t boxHeight = 100 * paper.boxHeight;
    int32_t bandY = l.headerY - boxHeight;
    auto rect = [this](int32_t x, int32_t y, int32_t w, int32_t h) {
      for (int32_t v : {x, y, w, h}) {
        content_.number(v);
        content_.raw(" ");
      }
      content_.raw("re ");
    };
    content_.raw("0.7 g ");
    rect(l.marginLeft, bandY, boxWidth, boxHeight);
    rect(l.pageWidth - l.marginRight - boxWidth, bandY, boxWidth, boxHeight);
    content_.raw("f 0.95 g ");
    rect(l.marginLeft + boxWidth, bandY, l.pageWidth - l.marginLeft - l.marginRight - 2 * boxWidth,
         100 * paper.barHeight);
    content_.raw("f\n");
  }
  content_.beginText();
  if (l.classification) writeBanner(l.classificationTopY);
  if (l.showHeader) {
    if (l.gaudyOn) {
      writeGaudyHeader(filePage, title);
    } else {
      writePlainHeader(filePage, title);
    }
  }
  content_.raw("0 g ");
  content_.setLeading(l.linePitch);
}

void PdfWriter::continuationMark(int32_t x, int32_t y) {
  content_.moveTo(x - 2 * charWidth_, y);
  content_.show(body_, facts_.layout.bodySize, "+", 1);
}

void PdfWriter::piece(int32_t x, int32_t y, int32_t blanks, const char* text, int32_t length,
                      bool firstPiece, const ByteKernels* plain) {
  if (!firstPiece) continuationMark(x, y);
  content_.moveTo(x + blanks * charWidth_, y);
  content_.show(body_, facts_.layout.bodySize, text, static_cast<size_t>(length), plain);
}

void PdfWriter::piece(int32_t x, int32_t y, int32_t blanks, const char16_t* glyphs, int32_t length,
                      bool firstPiece) {
  if (!firstPiece) continuationMark(x, y);
  content_.moveTo(x + blanks * charWidth_, y);
  content_.show(body_, facts_.layout.bodySize, glyphs, static_cast<size_t>(length));
}

void PdfWriter::endPage() {
  const LayoutState& l = facts_.layout;
  content_.endText();
  if (l.gaudyOn && l.columns == 2) {  // the divider between the columns
    int32_t x = l.marginLeft + l.columnWidth + 50 * facts_.paper.gutter;
    content_.raw("0 G 0 w ");
    for (int32_t v : {x, l.topY}) {
      content_.number(v);
      content_.raw(" ");
    }
    content_.raw("m ");
    for (int32_t v : {x, l.bottomY}) {
      content_.number(v);
      content_.raw(" ");
    }
    content_.raw("l S\n");
  }
  if (l.classification) {
    content_.beginText();
    writeBanner(l.classificationBottomY);
    content_.endText();
  }
  content_.raw("Q\n");
  int64_t page = pages_;
  out_.beginObject(pageObject(page));
  out_.print("<< /Type /Page /Parent ", leafObject(page), " 0 R /Contents ", contentsObject(page),
             " 0 R >>\n");
  out_.endObject();
  out_.streamObject(contentsObject(page), "", content_.bytes());
  ++pages_;
  if (pages_ % kLeafPages == 0) {
    writeLeaf(pages_ - kLeafPages, kLeafPages);
    if (pages_ % kSectionPages == 0) out_.writeXrefSection(afterPages(pages_), false);
  }
}

void PdfWriter::writeLeaf(int64_t firstPage, int64_t count) {
  out_.beginObject(leafObject(firstPage));
  out_.print("<< /Type /Pages /Parent ", kPageTree, " 0 R /Count ", count, " /Kids [");
  for (int64_t page = firstPage; page < firstPage + count; ++page) {
    out_.print(page % 8 == 0 ? "\n" : " ", pageObject(page), " 0 R");
  }
  out_.write("] >>\n");
  out_.endObject();
}

void PdfWriter::endDocument() {
  int64_t partial = pages_ % kLeafPages;
  if (partial > 0) writeLeaf(pages_ - partial, partial);
  uint32_t size = fonts_.write(out_, afterPages(pages_), kResources);
  out_.beginObject(kPageTree);
  out_.print("<< /Type /Pages /Count ", pages_, " /Kids [");
  for (int64_t page = 0; page < pages_; page += kLeafPages) {
    out_.print(page / kLeafPages % 8 == 0 ? "\n" : " ", leafObject(page), " 0 R");
  }
  out_.print("]\n/MediaBox [0 0 ", facts_.paper.width, " ", facts_.paper.height, "]");
  if (facts_.rotated) out_.write(" /Rotate 90");
  out_.print(" /Resources ", kResources, " 0 R >>\n");
  out_.endObject();
  out_.writeXrefSection(size, true);
}

}  // namespace quillpage
