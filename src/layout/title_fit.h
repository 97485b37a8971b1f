// Titles and banners that do not fit their room. A text too wide is
// shortened from the left behind "..." (the end of a path names the file);
// a banner is first set smaller, down to half its size. Widths come from
// the faces' metrics as the document is written, so a text that fits is
// shown exactly as given. Both document writers ask here, and so put the
// same text in the same room.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layout/decorations.h"
#include "layout/document_facts.h"
#include "layout/face_metrics.h"
#include "layout/geometry.h"

namespace quillpage {

// How a face shows the codes of a text.
enum class GlyphCoding {
  planes,       // plane << 8 | slot, as the glyph planes lay them out
  ownEncoding,  // each code a byte in the face's own encoding (PostScript, -X ascii)
};

// The metrics a face is measured by: its own, or for a face without them
// (a PostScript title font may be any) Helvetica-Bold's, a broad face that
// most faces of a printer do not outrun.
const FaceMetrics& measuredFace(std::string_view name);

// The advance of a text in thousandths of its size.
int64_t advanceOf(const FaceMetrics& face, GlyphCoding coding, std::u16string_view glyphs);

// nullopt when glyphs at size (hundredths of a point) fit room (hundredths
// of a point); else "..." followed by the longest end of glyphs that fits
// behind it, whole characters only, or nothing when not even "..." fits.
std::optional<std::u16string> shortenToFit(const FaceMetrics& face, GlyphCoding coding,
                                           int32_t size, std::u16string_view glyphs, int64_t room);

struct FittedBanner {
  int32_t size = 0;                      // as given, or smaller down to half of it
  std::optional<std::u16string> glyphs;  // nullopt: as given
};

// The largest size up to size at which glyphs fit room; below half of size,
// half of it and the text shortened as shortenToFit does.
FittedBanner fitBanner(const FaceMetrics& face, GlyphCoding coding, int32_t size,
                       std::u16string_view glyphs, int64_t room);

// The widest a plain header's title may be: the text area less the date and
// a page label of kReservedLabelDigits digits, each 8 body blanks after the
// text before it. Negative when the date and the label alone do not fit.
// A title is fitted once an input, before its pages are counted (the
// PostScript hands every page the same literal), so the label's room is
// kept for the largest number it may show: five digits hold 99,999 pages
// an input, some 7 million lines at the default 69 a page, and cost one
// title character more than four would.
inline constexpr int kReservedLabelDigits = 5;
int64_t plainTitleRoom(const PageGeometry& geometry, const PageFonts& fonts,
                       const std::string& creationDate, GlyphCoding coding);

// A document's texts fitted to their rooms, in the faces its header and
// banners show them in.
class TitleFit {
 public:
  TitleFit(const PageGeometry& geometry, const DocumentFacts& facts, GlyphCoding coding);

  // The page title: in the plain header before the date and the page label,
  // in the gaudy bar. nullopt when it is shown as given or not at all (no
  // header, or a plain header with -b), or when no shortening can keep the
  // date and the label on the page.
  std::optional<std::u16string> title(std::u16string_view glyphs) const;
  // The -b text: across the text area, or above the gaudy bar.
  std::optional<std::u16string> headerText(std::u16string_view glyphs) const;
  // The -S text, with the size to set it in.
  FittedBanner banner(std::u16string_view glyphs) const;

 private:
  const PageGeometry& geometry_;
  const DocumentFacts& facts_;
  GlyphCoding coding_;
  Decorations decorations_;
  int64_t plainTitleRoom_ = 0;
};

}  // namespace quillpage
