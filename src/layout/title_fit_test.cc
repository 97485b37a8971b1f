#include "layout/title_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "layout/paper.h"
#include "layout/text_decoder.h"

namespace quillpage {
namespace {

std::u16string glyphs(std::string_view text, TextEncoding encoding = TextEncoding::ascii) {
  std::u16string codes;
  decodeLineCodes(text, encoding, false, codes);
  return codes;
}

const FaceMetrics& face(const char* name) { return *findFaceMetrics(name); }

// Hundredths of a point, exactly.
double widthOf(const FaceMetrics& f, GlyphCoding coding, int32_t size, std::u16string_view text) {
  return static_cast<double>(advanceOf(f, coding, text)) * size / 1000;
}

TEST(TitleFit, ShortenedFromTheLeftBehindTheMark) {
  struct {
    const char* face;
    GlyphCoding coding;
    const char* text;
    int64_t room;
    const char* shown;  // nullptr: as given
  } cases[] = {
      // Courier-Bold 10: 6 points a character.
      {"Courier-Bold", GlyphCoding::ownEncoding, "abcdefghij", 6000, nullptr},
      {"Courier-Bold", GlyphCoding::ownEncoding, "abcdefghijk", 6000, "...efghijk"},
      {"Courier-Bold", GlyphCoding::ownEncoding, "/home/user/src/notes.txt", 6000, "...tes.txt"},
      {"Courier-Bold", GlyphCoding::ownEncoding, "abcd", 1799, ""},  // not even the mark
      {"Courier-Bold", GlyphCoding::ownEncoding, "abcd", 1800, "..."},
      {"Courier-Bold", GlyphCoding::ownEncoding, "", 0, nullptr},
      // Times-Roman 10: i is 278, m 778, the mark 750.
      {"Times-Roman", GlyphCoding::planes, "mmiii", 3000, nullptr},
      {"Times-Roman", GlyphCoding::planes, "mmmmiii", 3000, "...miii"},
      // The apostrophe is a quoteright (333) in the face's own encoding and
      // a quotesingle (180) in plane 0, as the documents show it.
      {"Times-Roman", GlyphCoding::planes, "''''''''''", 1800, nullptr},
      {"Times-Roman", GlyphCoding::ownEncoding, "''''''''''", 1800, "...'''"},
  };
  for (const auto& c : cases) {
    std::optional<std::u16string> shown =
        shortenToFit(face(c.face), c.coding, 1000, glyphs(c.text), c.room);
    if (c.shown == nullptr) {
      EXPECT_FALSE(shown.has_value()) << c.text << " in " << c.room;
    } else {
      ASSERT_TRUE(shown.has_value()) << c.text << " in " << c.room;
      EXPECT_EQ(*shown, glyphs(c.shown)) << c.text << " in " << c.room;
    }
  }
}

// Whatever the text and the room, the shortened text fits, and one more
// character of the text would not.
TEST(TitleFit, TheLongestEndThatFits) {
  std::vector<std::u16string> texts = {
      glyphs("/srv/builds/nightly/2024-06-01/reports/quarterly-figures-final-v3.txt"),
      glyphs("CONFIDENTIAL - INTERNAL USE ONLY - DO NOT DISTRIBUTE"),
      glyphs("\xce\x9a\xce\xb1\xce\xbb\xce\xb7\xce\xbc\xce\xad\xcf\x81\xce\xb1 "
             "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82 \xe2\x80\x94 caf\xc3\xa9 \xe2\x94\x80",
             TextEncoding::utf8),
  };
  for (const char* name : {"Courier-Bold", "Times-Roman", "Helvetica-Bold", "Times-Bold"}) {
    for (GlyphCoding coding : {GlyphCoding::planes, GlyphCoding::ownEncoding}) {
      for (const std::u16string& text : texts) {
        for (int64_t room = 0; room <= 60000; room += 1730) {
          const FaceMetrics& f = face(name);
          std::optional<std::u16string> shown = shortenToFit(f, coding, 1400, text, room);
          double whole = widthOf(f, coding, 1400, text);
          if (!shown) {
            EXPECT_LE(whole, room);
            continue;
          }
          EXPECT_GT(whole, room);
          EXPECT_LE(widthOf(f, coding, 1400, *shown), room) << name << " " << room;
          if (shown->empty()) {
            EXPECT_GT(widthOf(f, coding, 1400, u"..."), room);
            continue;
          }
          std::u16string tail = shown->substr(3);
          ASSERT_EQ(shown->substr(0, 3), u"...");
          ASSERT_LT(tail.size(), text.size());
          EXPECT_EQ(text.substr(text.size() - tail.size()), tail);  // whole characters
          std::u16string more = u"..." + text.substr(text.size() - tail.size() - 1);
          EXPECT_GT(widthOf(f, coding, 1400, more), room) << name << " " << room;
        }
      }
    }
  }
}

TEST(TitleFit, BannersGoSmallerDownToHalfThenShorten) {
  const FaceMetrics& helvetica = face("Helvetica-Bold");
  std::u16string secret = glyphs("SECRET");
  ASSERT_EQ(advanceOf(helvetica, GlyphCoding::planes, secret), 4056);  // 11356.8 at 28 points
  struct {
    int64_t room;
    int32_t size;
    const char* shown;  // nullptr: as given
  } cases[] = {
      {11357, 2800, nullptr},  // fits
      {11356, 2799, nullptr},  // a hair smaller
      {8000, 8000 * 1000 / 4056, nullptr},
      {5679, 1400, nullptr},    // fits at half: 5678.4
      {5678, 1400, "...CRET"},  // then shortened at half
      {4000, 1400, "...RET"},
      {0, 1400, ""},
  };
  for (const auto& c : cases) {
    FittedBanner banner = fitBanner(helvetica, GlyphCoding::planes, 2800, secret, c.room);
    EXPECT_EQ(banner.size, c.size) << c.room;
    EXPECT_EQ(banner.glyphs.has_value(), c.shown != nullptr) << c.room;
    if (banner.glyphs && c.shown) {
      EXPECT_EQ(*banner.glyphs, glyphs(c.shown)) << c.room;
    }
  }
}

struct Page {
  Settings settings;
  PageGeometry geometry;
  DocumentFacts facts;

  explicit Page(std::vector<std::string> options) {
    settings.bodyFont = "Courier10";
    settings.titleFont = "Courier-Bold10";
    for (const std::string& o : options) {
      if (o == "-r") settings.rotated = true;
      if (o == "-G") settings.gaudy = true;
      if (o == "-B") settings.showHeader = false;
      if (o.rfind("-b", 0) == 0) settings.headerText = o.substr(2);
      if (o.rfind("-S", 0) == 0) settings.classification = o.substr(2);
      if (o.rfind("-F", 0) == 0) settings.titleFont = o.substr(2);
    }
    PageFonts fonts = computeGeometry(settings, *findPaper("a4"), geometry, "test");
    facts = factsFromSettings(settings, *findPaper("a4"), fonts);
    facts.dates.creationDate = "Mon Dec 07 02:15:00 1992";
  }
};

// The rooms, from the A4 page: a text area of 545 points portrait and 781
// landscape; the bar 401 and 637 points; 8 Courier blanks are 48 points.
TEST(TitleFit, TheRoomsOfEachHeader) {
  Page plain({});
  // 545 - 2 x 48 - (24 + 5) x 6 = 275 points: 45 characters of Courier-Bold.
  EXPECT_EQ(plainTitleRoom(plain.geometry, plain.facts.fonts, plain.facts.dates.creationDate,
                           GlyphCoding::ownEncoding),
            27500);
  Decorations portrait = decorationsOf(plain.geometry, plain.facts.paper, plain.facts.fonts);
  EXPECT_EQ(portrait.bannerRoom, 54500);
  Page landscape({"-r", "-G", "-SX"});
  Decorations turned =
      decorationsOf(landscape.geometry, landscape.facts.paper, landscape.facts.fonts);
  EXPECT_EQ(turned.gaudyTextRoom, 63700 - 700);    // less a quarter of 14 points each side
  EXPECT_EQ(turned.bannerRoom, 84200 - 2 * 3600);  // centred on the page, clear of the wider margin

  // Characters of "x" that fit: 6 points each in Courier-Bold 10, 7 in
  // Times-Roman 14. 0: never shortened (not shown, or no room can be made).
  struct {
    std::vector<std::string> options;
    size_t titleFits;
    size_t headerTextFits;
  } cases[] = {
      {{}, 45, 90},            // the -b text alone across the text area, 545 / 6
      {{"-bMemo"}, 0, 90},     // the title is not shown
      {{"-B"}, 0, 0},          // nor anything else
      {{"-r"}, 85, 130},       // 781 - 96 - 174 = 511 points
      {{"-G"}, 56, 56},        // 401 - 7 = 394 points between the boxes
      {{"-r", "-G"}, 90, 90},  // 637 - 7 = 630
      // 31.4 points: two characters, but not the mark, so a longer title goes.
      {{"-FCourier-Bold24"}, 2, 37},
      {{"-FCourier-Bold30"}, 0, 30},  // the date and the label alone overrun the page
  };
  for (const auto& c : cases) {
    Page page(c.options);
    TitleFit fit(page.geometry, page.facts, GlyphCoding::ownEncoding);
    std::string name = c.options.empty() ? "default" : c.options.back();
    for (size_t n : {c.titleFits, c.titleFits + 1, size_t{200}}) {
      bool shortened = fit.title(std::u16string(n, u'x')).has_value();
      EXPECT_EQ(shortened, c.titleFits != 0 && n > c.titleFits) << name << ": title of " << n;
    }
    for (size_t n : {c.headerTextFits, c.headerTextFits + 1, size_t{200}}) {
      bool shortened = fit.headerText(std::u16string(n, u'x')).has_value();
      EXPECT_EQ(shortened, c.headerTextFits != 0 && n > c.headerTextFits)
          << name << ": header text of " << n;
    }
  }
}

TEST(TitleFit, AFaceWithoutMetricsIsMeasuredAsHelveticaBold) {
  EXPECT_STREQ(measuredFace("Palatino-Roman").name, "Helvetica-Bold");
  EXPECT_STREQ(measuredFace("Times-Roman").name, "Times-Roman");
}

}  // namespace
}  // namespace quillpage
