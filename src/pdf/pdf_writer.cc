#include "pdf/pdf_writer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <vector>

#include "core/literal.h"
#include "core/word_bytes.h"
#include "layout/clock.h"
#include "layout/glyph_planes.h"
#include "layout/plane_runs.h"
#include "layout/text_decoder.h"
#include "pdf/column_text.h"

namespace quillpage {

namespace {

using namespace pdf_objects;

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

// One column's run (takeColumnLines), in a function of its own with the
// column's state local to it, so that its loop has the registers.
template <bool Numbered>
[[gnu::noinline]] uint32_t takeColumn(PageContent& content, const ByteKernels& kernels,
                                      const LineSlot& slot, uint32_t slotsLeft,
                                      const PageGeometry& geometry, std::string_view mark,
                                      LineNumberDigits& numbers, char* numberedLine,
                                      const PlainShape& shape, PlainLines& lines,
                                      uint32_t& lineNumber) {
  ColumnText column(content, kernels, slot.y, geometry.linePitch, slotsLeft,
                    geometry.lineChars, mark, numbers, numberedLine);
  takeColumnLines<Numbered>(column, shape, lines, lineNumber);
  column.finish();
  return column.taken();
}

}  // namespace

PdfWriter::PdfWriter(OutputSink& out, const PageGeometry& geometry, const DocumentFacts& facts,
                     const ByteKernels* kernels, std::string programName, std::string fontFolder)
    : out_(out, programName),
      fonts_(programName, std::move(fontFolder)),
      content_(fonts_),
      geometry_(geometry),
      facts_(facts),
      kernels_(kernels),
      decorations_(decorationsOf(geometry, facts.paper, facts.fonts)),
      numberedLine_(static_cast<size_t>(geometry.lineChars) + kKernelOverRead) {}

void PdfWriter::beginDocument() {
  const PageGeometry& l = geometry_;
  const PageFonts& f = facts_.fonts;
  fit_.emplace(geometry_, facts_, GlyphCoding::planes);
  body_ = fonts_.face(f.bodyName);
  titleFace_ = fonts_.face(f.titleName);
  if (l.gaudyOn) {
    pageNumberFace_ = fonts_.face(f.pageNumberName);
    dateFace_ = fonts_.face(f.dateName);
    gaudyTitleFace_ = fonts_.face(f.gaudyTitleName);
  }
  if (l.classified) {
    classificationFace_ = fonts_.face(f.classificationName);
    classification_ = glyphsOf(*facts_.classification);
    FittedBanner banner = fit_->banner(classification_);
    if (banner.glyphs) classification_ = *banner.glyphs;
    classificationSize_ = banner.size;
  }
  if (facts_.headerText) {
    headerText_ = glyphsOf(*facts_.headerText);
    if (auto fitted = fit_->headerText(*headerText_)) headerText_ = *fitted;
  }
  creationDate_ = glyphsOf(facts_.dates.creationDate);
  creationDateWidth_ = content_.width(titleFace_, l.titleSize, creationDate_.data(),
                                      creationDate_.size());
  dateText_ = glyphsOf(facts_.dates.dateText);
  timeText_ = glyphsOf(facts_.dates.timeText);
  charWidth_ = l.bodySize * 6 / 10;  // Courier's 600 thousandths, as the prolog's CW
  // The comment of bytes above 127 tells a transfer that the file is binary.
  // 1.5 for the replacement text of marked content (/ActualText), 1.7 for
  // /NumCopies.
  out_.write(facts_.copies > 1 ? "%PDF-1.7\n" : "%PDF-1.5\n");
  out_.write("%\xE2\xE3\xCF\xD3\n");
  out_.beginObject(kInfo);
  std::string creator = textString(facts_.creator, TextEncoding::ascii);
  out_.print("<< /Title ", textString(facts_.title, l.encoding), "\n/Creator ", creator,
             "\n/Producer ", creator, "\n/CreationDate (", pdfDate(facts_.when), ") >>\n");
  out_.endObject();
}

std::u16string PdfWriter::glyphsOf(std::string_view text) const {
  std::u16string glyphs;
  decodeLineCodes(text, geometry_.encoding, false, glyphs);
  return glyphs;
}

void PdfWriter::beginFile(std::string_view title) {
  // A file begins on a page of its own: the next one.
  files_.push_back({textString(title, geometry_.encoding), pages_});
  title_ = glyphsOf(title);
  if (auto fitted = fit_->title(title_)) title_ = *fitted;
  titleWidth_ = content_.width(titleFace_, geometry_.titleSize, title_.data(), title_.size());
}

void PdfWriter::showCentred(int face, int32_t size, const Centred& at,
                            const std::u16string& glyphs) {
  int64_t width = content_.width(face, size, glyphs.data(), glyphs.size());
  content_.moveTo(static_cast<int32_t>(at.x - width / 2), at.y);
  content_.show(face, size, glyphs.data(), glyphs.size());
}

// The title, the creation date and the page label, eight body characters
// apart, or the header text alone. The widths of the first two are the
// same on every page of a file, and are measured once.
void PdfWriter::writePlainHeader(int32_t filePage) {
  const PageGeometry& l = geometry_;
  content_.raw("0 g ");
  int32_t x = l.marginLeft;
  auto showAt = [&](const std::u16string& glyphs) {
    content_.moveTo(x, l.headerY);
    content_.show(titleFace_, l.titleSize, glyphs.data(), glyphs.size());
  };
  auto past = [&](int64_t width) { x = static_cast<int32_t>(x + width + 8 * charWidth_); };
  if (headerText_) {
    showAt(*headerText_);
    return;
  }
  showAt(title_);
  past(titleWidth_);
  showAt(creationDate_);
  past(creationDateWidth_);
  showAt(glyphsOf(std::to_string(filePage)));
}

void PdfWriter::writeGaudyHeader(int32_t filePage) {
  const PageFonts& f = facts_.fonts;
  const Decorations& d = decorations_;
  content_.raw("0 g ");
  showCentred(gaudyTitleFace_, f.gaudyTitleSize, d.gaudyTitle, title_);
  if (headerText_) showCentred(gaudyTitleFace_, f.gaudyTitleSize, d.headerText, *headerText_);
  content_.raw("1 g ");
  showCentred(pageNumberFace_, f.pageNumberSize, d.pageNumber, glyphsOf(std::to_string(filePage)));
  content_.raw("0 g ");
  showCentred(dateFace_, f.dateSize, d.time, timeText_);
  showCentred(dateFace_, f.dateSize, d.date, dateText_);
}

// Two darker boxes and the bar between them.
void PdfWriter::writeBands() {
  auto rect = [this](const Box& box) {
    for (int32_t v : {box.x, box.y, box.width, box.height}) {
      content_.number(v);
      content_.raw(" ");
    }
    content_.raw("re ");
  };
  content_.raw("0.7 g ");
  rect(decorations_.leftBox);
  rect(decorations_.rightBox);
  content_.raw("f 0.95 g ");
  rect(decorations_.bar);
  content_.raw("f\n");
}

void PdfWriter::openPage(int32_t filePage, int32_t /*documentPage*/) {
  const PageGeometry& l = geometry_;
  content_.clear();
  underlines_.clear();
  column_ = -1;
  // Hundredths of a point; a landscape page is turned as the prolog turns it.
  if (facts_.rotated) {
    content_.raw("q 0 0.01 -0.01 0 ");
    content_.number(facts_.paper.width);
    content_.raw(" 0 cm\n");
  } else {
    content_.raw("q 0.01 0 0 0.01 0 0 cm\n");
  }
  if (l.gaudyOn) writeBands();
  if (l.classified || l.showHeader) {
    content_.beginText();
    if (l.classified) {
      content_.raw("0 g ");
      showCentred(classificationFace_, classificationSize_, decorations_.topBanner,
                  classification_);
    }
    if (l.showHeader) {
      if (l.gaudyOn) {
        writeGaudyHeader(filePage);
      } else {
        writePlainHeader(filePage);
      }
    }
    content_.endText();
  }
  content_.raw("0 g ");
  content_.setLeading(l.linePitch);
}

// One text object a column: its lines follow one another by the leading.
void PdfWriter::toColumn(const LineSlot& slot) {
  if (slot.column == column_) return;
  if (column_ >= 0) content_.endText();
  content_.beginText();
  column_ = slot.column;
}

void PdfWriter::closeColumn() {
  if (column_ >= 0) content_.endText();
  column_ = -1;
}

void PdfWriter::putContinuation(const LineSlot& slot) {
  toColumn(slot);
  content_.moveTo(slot.x, slot.y);
  content_.showMark(body_, geometry_.bodySize, '+', 2);
  continued_ = true;
}

// The piece's line start is its column's left edge, its blanks in its
// string; after a continuation mark the text position is there already.
void PdfWriter::moveToPiece(const LineSlot& slot) {
  toColumn(slot);
  if (!continued_) content_.moveTo(slot.x, slot.y);
  continued_ = false;
}

void PdfWriter::putText(const LineSlot& slot, size_t blanks, const char* text, size_t length) {
  moveToPiece(slot);
  length = withoutTrailingBlanks(text, length);
  if (!standIns_.empty()) [[unlikely]] {
    showWithStandIns(blanks, text, length);
    return;
  }
  content_.showLine(body_, geometry_.bodySize, blanks, text, length);
}

void PdfWriter::putStandIns(const StandIn* standIns, size_t count) {
  standIns_.assign(standIns, standIns + count);
  nextStandIn_ = 0;
  marksShown_ = 0;
}

// A piece of a line with characters printed as '?': each such '?', with
// the blank after it for a wide character, is shown from a stand-in font
// that copies it out as the character.
template <typename Char>
void PdfWriter::showWithStandIns(size_t blanks, const Char* text, size_t length) {
  int32_t size = geometry_.bodySize;
  size_t from = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != Char('?')) continue;
    uint32_t mark = marksShown_++;
    if (nextStandIn_ == standIns_.size() || standIns_[nextStandIn_].mark != mark) continue;
    char32_t character = standIns_[nextStandIn_++].codePoint;
    size_t lead = from == 0 && i == 0 ? blanks : 0;  // the line's blanks go with it
    if (lead == 0) content_.showLine(body_, size, from == 0 ? blanks : 0, text + from, i - from);
    size_t end = i + 1;
    bool wide = isWide(character) && end < length && text[end] == Char(' ');
    if (wide) ++end;
    content_.showStandIn(body_, size, lead, character, wide);
    from = end;
    i = end - 1;
  }
  if (from < length) content_.showLine(body_, size, from == 0 ? blanks : 0, text + from, length - from);
}

void PdfWriter::putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                          size_t length) {
  length = withoutTrailingBlanks(glyphs, length);
  if (anyStyled(glyphs, length)) [[unlikely]] {
    putStyled(slot, blanks, glyphs, length);
    return;
  }
  moveToPiece(slot);
  if (!standIns_.empty()) [[unlikely]] {
    showWithStandIns(blanks, glyphs, length);
    return;
  }
  content_.showLine(body_, geometry_.bodySize, blanks, glyphs, length);
}

// Each run of one weight shown in its face, one after the other from the
// line start (every face is as wide); the underlined stretches kept for
// the end of the page's text, where paths may be drawn. The line lies
// where Courier draws its underscore.
void PdfWriter::putStyled(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                          size_t length) {
  moveToPiece(slot);
  for (size_t i = 0; i < length;) {
    size_t end = styleRunEnd(glyphs, i, length, kBoldGlyph);
    int face = body_;
    if ((glyphs[i] & kBoldGlyph) != 0) {
      if (boldFace_ < 0) boldFace_ = fonts_.face("Courier-Bold");
      face = boldFace_;
    }
    unstyled_.clear();
    for (size_t k = i; k < end; ++k) unstyled_.push_back(unstyled(glyphs[k]));
    content_.showLine(face, geometry_.bodySize, i == 0 ? blanks : 0, unstyled_.data(),
                      unstyled_.size());
    i = end;
  }
  int32_t size = geometry_.bodySize;
  for (size_t i = 0; i < length;) {
    size_t end = styleRunEnd(glyphs, i, length, kUnderlinedGlyph);
    if ((glyphs[i] & kUnderlinedGlyph) != 0) {
      underlines_.push_back({slot.x + static_cast<int32_t>(blanks + i) * charWidth_,
                             slot.y - size / 10 - size / 40,
                             static_cast<int32_t>(end - i) * charWidth_, size / 20});
    }
    i = end;
  }
}

void PdfWriter::writeUnderlines() {
  if (underlines_.empty()) return;
  content_.raw("0 g");
  for (const auto& line : underlines_) {
    for (int32_t v : line) {
      content_.raw(" ");
      content_.number(v);
    }
    content_.raw(" re");
  }
  content_.raw(" f\n");
  underlines_.clear();
}

void PdfWriter::putPlain(const LineSlot& slot, size_t blanks, const char* text, size_t length) {
  moveToPiece(slot);
  content_.showLine(body_, geometry_.bodySize, blanks, text, withoutTrailingBlanks(text, length),
                    kernels_);
}

// "%7lu:", the blanks and the text, as one piece: the first piece of a line
// fits a column (of at most a few hundred characters), so a buffer of the
// widest column holds it, with the room the kernels may read past it.
void PdfWriter::putNumbered(const LineSlot& slot, uint32_t number, size_t blanks, const char* text,
                            size_t length) {
  std::array<char, 1024> line;
  size_t leading;
  char* end = numbers_.put(line.data(), number, leading);
  size_t used = static_cast<size_t>(end - line.data());
  assert(used + blanks + length + kKernelOverRead <= line.size());
  std::memset(end, ' ', blanks);
  std::memcpy(end + blanks, text, length);
  std::memset(end + blanks + length, ' ', kKernelOverRead);
  putPlain(slot, leading, line.data(), used + blanks + length);
}

// The run goes on from the page's text as the lines before it left it,
// once a piece in the column has begun its text object and set the body
// font: until then the lines go one at a time (none taken here).
uint32_t PdfWriter::putColumn(const LineSlot& slot, uint32_t slotsLeft, const PlainShape& shape,
                              PlainLines& lines, uint32_t& lineNumber) {
  int32_t size = geometry_.bodySize;
  if (slot.column != column_ || continued_ || !content_.readyForLines(body_, size, slot.x, slot.y))
    return 0;
  if (mark_.empty()) mark_ = content_.markText(body_, '+', 2);  // as putContinuation shows it
  auto take = shape.numbered ? takeColumn<true> : takeColumn<false>;
  return take(content_, *kernels_, slot, slotsLeft, geometry_, mark_, numbers_,
              numberedLine_.data(), shape, lines, lineNumber);
}

void PdfWriter::writeDivider() {
  const Decorations& d = decorations_;
  content_.raw("0 G 50 w ");  // half a point: a hairline is all but lost in some viewers
  for (int32_t v : {d.dividerX, d.dividerTopY}) {
    content_.number(v);
    content_.raw(" ");
  }
  content_.raw("m ");
  for (int32_t v : {d.dividerX, d.dividerBottomY}) {
    content_.number(v);
    content_.raw(" ");
  }
  content_.raw("l S\n");
}

void PdfWriter::closePage() {
  closeColumn();
  writeUnderlines();
  if (decorations_.divider) writeDivider();
  if (geometry_.classified) {
    content_.beginText();
    content_.raw("0 g ");
    showCentred(classificationFace_, classificationSize_, decorations_.bottomBanner,
                classification_);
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

// One bookmark a file, in their order, each at the file's first page; a
// file that made no page is marked where its next page would have been
// (the last page, when none followed). Returns the next free number.
uint32_t PdfWriter::writeOutline(uint32_t root) {
  auto count = static_cast<uint32_t>(files_.size());
  out_.beginObject(root);
  out_.print("<< /Type /Outlines /First ", root + 1, " 0 R /Last ", root + count, " 0 R /Count ",
             count, " >>\n");
  out_.endObject();
  for (uint32_t i = 0; i < count; ++i) {
    const FileStart& file = files_[i];
    uint32_t item = root + 1 + i;
    out_.beginObject(item);
    out_.print("<< /Title ", file.title, " /Parent ", root, " 0 R");
    if (i > 0) out_.print(" /Prev ", item - 1, " 0 R");
    if (i + 1 < count) out_.print(" /Next ", item + 1, " 0 R");
    out_.print(" /Dest [", pageObject(std::min(file.firstPage, pages_ - 1)), " 0 R /Fit] >>\n");
    out_.endObject();
  }
  return root + 1 + count;
}

// Written last, when the outline is: the page labels count each file's
// pages from 1, as its headers do; with several files the bookmarks open
// beside the pages.
void PdfWriter::writeCatalog(uint32_t outline) {
  out_.beginObject(kCatalog);
  out_.print("<< /Type /Catalog /Pages ", kPageTree, " 0 R");
  if (outline != 0) out_.print("\n/Outlines ", outline, " 0 R");
  out_.write("\n/PageLabels << /Nums [");
  int64_t labelled = -1;
  for (const FileStart& file : files_) {
    if (file.firstPage <= labelled || file.firstPage >= pages_) continue;  // a file without a page
    out_.print(labelled < 0 ? "" : " ", file.firstPage, " << /S /D >>");
    labelled = file.firstPage;
  }
  if (labelled < 0) out_.write("0 << /S /D >>");
  out_.write("] >>");
  if (files_.size() > 1) out_.write("\n/PageMode /UseOutlines");
  out_.write("\n/ViewerPreferences << /DisplayDocTitle true");
  if (facts_.copies > 1) out_.print(" /NumCopies ", facts_.copies);
  out_.write(" >> >>\n");
  out_.endObject();
}

void PdfWriter::endDocument(int32_t /*pages*/) {
  // A PDF has a page: an empty input gets one, as if it held an empty line.
  if (pages_ == 0) {
    openPage(1, 1);
    closePage();
  }
  int64_t partial = pages_ % kLeafPages;
  if (partial > 0) writeLeaf(pages_ - partial, partial);
  uint32_t size = fonts_.write(out_, afterPages(pages_), kResources);
  uint32_t outline = size;
  if (!files_.empty()) size = writeOutline(outline);
  writeCatalog(files_.empty() ? 0 : outline);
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
