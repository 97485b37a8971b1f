#include "layout/title_fit.h"

#include "layout/glyph_planes.h"
#include "layout/plane_runs.h"

namespace quillpage {

namespace {

constexpr std::u16string_view kMark = u"...";

int32_t advanceOf(const FaceMetrics& face, GlyphCoding coding, char16_t glyph) {
  auto slot = static_cast<uint8_t>(glyph & 0xff);
  const char* name = coding == GlyphCoding::ownEncoding ? standardGlyphName(slot)
                                                        : planeGlyphName(planeOf(glyph), slot);
  return glyphWidth(face, name);
}

// The same text in glyph codes: ASCII stands at its own code in every plane
// and in the own encoding alike.
std::u16string asciiGlyphs(std::string_view text) { return {text.begin(), text.end()}; }

// Hundredths of a point, rounded up, so that a room made by taking it away
// never holds more than the page.
int64_t widthAt(int64_t advance, int32_t size) { return (advance * size + 999) / 1000; }

}  // namespace

const FaceMetrics& measuredFace(std::string_view name) {
  const FaceMetrics* face = findFaceMetrics(name);
  return face != nullptr ? *face : *findFaceMetrics("Helvetica-Bold");
}

int64_t advanceOf(const FaceMetrics& face, GlyphCoding coding, std::u16string_view glyphs) {
  int64_t advance = 0;
  for (char16_t glyph : glyphs) advance += advanceOf(face, coding, glyph);
  return advance;
}

// Widths are compared at the size, in thousandths of a hundredth of a
// point, so that nothing is rounded: a text that fits exactly fits.
std::optional<std::u16string> shortenToFit(const FaceMetrics& face, GlyphCoding coding,
                                           int32_t size, std::u16string_view glyphs, int64_t room) {
  int64_t limit = room * 1000;
  if (advanceOf(face, coding, glyphs) * size <= limit) return std::nullopt;
  int64_t used = advanceOf(face, coding, kMark) * size;
  if (used > limit) return std::u16string();
  size_t start = glyphs.size();
  for (; start > 0; --start) {
    int64_t next = advanceOf(face, coding, glyphs[start - 1]) * size;
    if (used + next > limit) break;
    used += next;
  }
  std::u16string shown(kMark);
  shown += glyphs.substr(start);
  return shown;
}

FittedBanner fitBanner(const FaceMetrics& face, GlyphCoding coding, int32_t size,
                       std::u16string_view glyphs, int64_t room) {
  int64_t advance = advanceOf(face, coding, glyphs);
  if (advance * size <= room * 1000) return {size, std::nullopt};
  int32_t half = size / 2;
  int64_t largest = room > 0 ? room * 1000 / advance : 0;
  if (largest >= half) return {static_cast<int32_t>(largest), std::nullopt};
  return {half, shortenToFit(face, coding, half, glyphs, room)};
}

int64_t plainTitleRoom(const PageGeometry& g, const PageFonts& f, const std::string& creationDate,
                       GlyphCoding coding) {
  const FaceMetrics& title = measuredFace(f.titleName);
  // The gaps are 8 blanks of the body font, as the writers move them.
  int64_t gap = 8 * widthAt(advanceOf(measuredFace(f.bodyName), coding, u" "), g.bodySize);
  std::u16string label(kReservedLabelDigits, u'0');  // the digits of the faces are one width
  int64_t fixed =
      widthAt(advanceOf(title, coding, asciiGlyphs(creationDate)) + advanceOf(title, coding, label),
              g.titleSize);
  return g.pageWidth - g.marginLeft - g.marginRight - 2 * gap - fixed;
}

TitleFit::TitleFit(const PageGeometry& geometry, const DocumentFacts& facts, GlyphCoding coding)
    : geometry_(geometry),
      facts_(facts),
      coding_(coding),
      decorations_(decorationsOf(geometry, facts.paper, facts.fonts)),
      plainTitleRoom_(plainTitleRoom(geometry, facts.fonts, facts.dates.creationDate, coding)) {}

std::optional<std::u16string> TitleFit::title(std::u16string_view glyphs) const {
  const PageFonts& f = facts_.fonts;
  if (!geometry_.showHeader) return std::nullopt;
  if (geometry_.gaudyOn) {
    return shortenToFit(measuredFace(f.gaudyTitleName), coding_, f.gaudyTitleSize, glyphs,
                        decorations_.gaudyTextRoom);
  }
  // Where the date and the label cannot stand whole, no title makes them.
  if (facts_.headerText || plainTitleRoom_ < 0) return std::nullopt;
  return shortenToFit(measuredFace(f.titleName), coding_, geometry_.titleSize, glyphs,
                      plainTitleRoom_);
}

std::optional<std::u16string> TitleFit::headerText(std::u16string_view glyphs) const {
  const PageFonts& f = facts_.fonts;
  if (!geometry_.showHeader) return std::nullopt;
  if (geometry_.gaudyOn) {
    return shortenToFit(measuredFace(f.gaudyTitleName), coding_, f.gaudyTitleSize, glyphs,
                        decorations_.gaudyTextRoom);
  }
  const PageGeometry& g = geometry_;
  return shortenToFit(measuredFace(f.titleName), coding_, g.titleSize, glyphs,
                      g.pageWidth - g.marginLeft - g.marginRight);
}

FittedBanner TitleFit::banner(std::u16string_view glyphs) const {
  const PageFonts& f = facts_.fonts;
  return fitBanner(measuredFace(f.classificationName), coding_, f.classificationSize, glyphs,
                   decorations_.bannerRoom);
}

}  // namespace quillpage
