/*
 * Checks the metrics tables through the lookups that read them: exact face names, sample widths
 * with their fallbacks, and the glyph each code shows. It also proves what the lookups rely on,
 * namely that the widths are in strict name order and that the proportional faces list the glyphs
 * which the planes and the standard encoding name. The coverage tests scan the width tables
 * themselves, because glyphWidth answers an absent name with missingWidth and so would hide the
 * gap.
 */
#include "layout/face_metrics.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layout/glyph_planes.h"

namespace quillpage {
namespace {

TEST(FaceMetrics, FacesByExactName) {
  for (const char* name : {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
                           "Helvetica-Bold", "Times-Roman", "Times-Bold"}) {
    const FaceMetrics* face = findFaceMetrics(name);
    ASSERT_NE(face, nullptr) << name;
    EXPECT_STREQ(face->name, name);
  }
  // Whole strings are compared, so a change of case, a trailing space or a family name without its
  // style finds nothing.
  for (const char* name : {"courier", "Helvetica", "Times", "Courier ", "", "Symbol"}) {
    EXPECT_EQ(findFaceMetrics(name), nullptr) << name;
  }
  EXPECT_STREQ(findFaceMetrics("Times-Bold")->fontName, "NimbusRoman-Bold");
}

// Courier is fixed-pitch, so its 600 comes back before the glyph name is looked at, even a null
// one. In the other faces a null or unknown name gives missingWidth: 250 in Times-Roman, 278 in
// Helvetica-Bold.
TEST(FaceMetrics, WidthsAsTheAfmFilesGiveThem) {
  struct {
    const char* face;
    const char* glyph;
    int16_t width;
  } cases[] = {
      {"Courier", "A", 600},
      {"Courier-Bold", "afii10024", 600},
      {"Courier", nullptr, 600},
      {"Times-Roman", "A", 722},
      {"Times-Roman", "quotesingle", 180},
      {"Times-Roman", "afii10024", 896},
      {"Times-Roman", nullptr, 250},
      {"Times-Roman", "no-such-glyph", 250},
      {"Times-Bold", "quotesingle", 278},
      {"Helvetica-Bold", "one", 556},
      {"Helvetica-Bold", "Euro", 556},
      {"Helvetica-Bold", nullptr, 278},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glyphWidth(*findFaceMetrics(c.face), c.glyph), c.width)
        << c.face << " " << (c.glyph ? c.glyph : "(none)");
  }
}

// The widths are searched by name, so they must be in order; and every
// glyph a plane names must be there, or it would print at the wrong width.
TEST(FaceMetrics, EveryPlaneGlyphHasItsWidth) {
  for (const char* name : {"Helvetica-Bold", "Times-Roman", "Times-Bold"}) {
    const FaceMetrics& face = *findFaceMetrics(name);
    // Without this an empty table would pass the order test below, which starts at the second
    // entry.
    ASSERT_GT(face.widthCount, 0u) << name;
    for (size_t i = 1; i < face.widthCount; ++i) {
      // Strictly less, so a name listed twice fails as well.
      ASSERT_LT(std::strcmp(face.widths[i - 1].name, face.widths[i].name), 0) << name << " " << i;
    }
    for (int plane = 0; plane < glyphPlaneCount(); ++plane) {
      for (int slot = 0; slot < kPlaneSlots; ++slot) {
        const char* glyph = planeGlyphName(plane, static_cast<uint8_t>(slot));
        if (glyph == nullptr) continue;
        bool found = false;
        for (size_t i = 0; i < face.widthCount && !found; ++i) {
          found = std::strcmp(face.widths[i].name, glyph) == 0;
        }
        EXPECT_TRUE(found) << name << " lacks " << glyph;
      }
    }
  }
}

// -X ascii PostScript shows each byte through the faces' own encoding:
// the titles fitted to their room are measured by its glyphs, every one of
// which each face has a width for.
TEST(FaceMetrics, TheOwnEncodingByCode) {
  EXPECT_STREQ(standardGlyphName('A'), "A");
  // The two ASCII quote codes show curly quotes in this encoding; the straight quote sits at 0xA9
  // instead.
  EXPECT_STREQ(standardGlyphName('\''), "quoteright");
  EXPECT_STREQ(standardGlyphName('`'), "quoteleft");
  EXPECT_STREQ(standardGlyphName(0xE1), "AE");
  EXPECT_STREQ(standardGlyphName(0xA9), "quotesingle");
  for (uint8_t code : {0x00, 0x0A, 0x7F, 0x80, 0xA0, 0xFF}) {
    EXPECT_EQ(standardGlyphName(code), nullptr) << int{code};
  }
  int named = 0;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) {
    const char* glyph = standardGlyphName(static_cast<uint8_t>(code));
    if (glyph == nullptr) continue;
    ++named;
    for (const char* face : {"Helvetica-Bold", "Times-Roman", "Times-Bold"}) {
      const FaceMetrics& metrics = *findFaceMetrics(face);
      bool found = false;
      for (size_t i = 0; i < metrics.widthCount && !found; ++i) {
        found = std::strcmp(metrics.widths[i].name, glyph) == 0;
      }
      EXPECT_TRUE(found) << face << " lacks " << glyph;
    }
  }
  // Pins how many codes have a glyph: a table that lost entries would still pass the loop above,
  // which skips codes without one.
  EXPECT_EQ(named, 149);
}

}  // namespace
}  // namespace quillpage
