/*
 * Checks font subsets by reading the produced CFF back with a small parser of its own rather than
 * trusting the library that made it. A CFF is walked from its header through its INDEXes to the
 * top and private DICTs, and each charstring is read just as far as its first operator, which is
 * enough to recover the glyph's width. Those widths are compared with the layout metrics, and the
 * tags and error messages are checked directly. Tests that need the installed fonts skip
 * themselves when the fonts are absent.
 */
#include "pdf/font_subset.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/job_end.h"
#include "layout/face_metrics.h"
#include "layout/glyph_planes.h"
#include "pdf/pdf_fonts.h"

namespace quillpage {
namespace {

// Just enough of a CFF to read its font name and each glyph's width.
struct Cff {
  std::string_view bytes;

  // Big-endian, as CFF stores its numbers: the bytes 01 02 give 258. bytes.at throws past the end,
  // so a truncated table ends the test instead of reading stray memory.
  uint32_t unsignedAt(size_t at, size_t size) const {
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | static_cast<uint8_t>(bytes.at(at + i));
    return value;
  }
  // The items of the INDEX at `at`; `at` moves past it.
  std::vector<std::string_view> index(size_t& at) const {
    uint32_t count = unsignedAt(at, 2);
    std::vector<std::string_view> items;
    // An empty INDEX is its two count bytes alone, with neither an offset size nor offsets after
    // them.
    if (count == 0) {
      at += 2;
      return items;
    }
    size_t offSize = static_cast<uint8_t>(bytes.at(at + 2));
    // INDEX offsets count from 1, so base is the byte before the data. With at 0, two items and
    // one-byte offsets, the offsets fill bytes 3 to 5, the data begins at 6 and base is 5.
    size_t base = at + 3 + (count + 1) * offSize - 1;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t from = unsignedAt(at + 3 + i * offSize, offSize);
      uint32_t to = unsignedAt(at + 3 + (i + 1) * offSize, offSize);
      items.push_back(bytes.substr(base + from, to - from));
    }
    // The last of the count + 1 offsets is the end of the last item, and so of the INDEX.
    at = base + unsignedAt(at + 3 + count * offSize, offSize);
    return items;
  }
};

// A number of a DICT or charstring at `at` (moved past it); false at an
// operator. Reals (DICT 30, charstring 255) count as 0.
bool operand(std::string_view s, size_t& at, int32_t& value, bool dict) {
  auto b = [&s](size_t i) { return static_cast<int32_t>(static_cast<uint8_t>(s.at(i))); };
  int32_t b0 = b(at);
  // The comma expressions store the value, move at past the bytes read and return true. One byte
  // covers -107 to 107 (139 is 0); the two-byte forms go on from there, so 247 0 is 108 and 251 0
  // is -108.
  if (b0 >= 32 && b0 <= 246) return value = b0 - 139, at += 1, true;
  if (b0 >= 247 && b0 <= 250) return value = (b0 - 247) * 256 + b(at + 1) + 108, at += 2, true;
  if (b0 >= 251 && b0 <= 254) return value = -(b0 - 251) * 256 - b(at + 1) - 108, at += 2, true;
  // The cast to 16 bits restores the sign: FF FF is -1, not 65535.
  if (b0 == 28) return value = static_cast<int16_t>(b(at + 1) << 8 | b(at + 2)), at += 3, true;
  if (dict && b0 == 29) {
    value = static_cast<int32_t>(static_cast<uint32_t>(b(at + 1)) << 24 | b(at + 2) << 16 |
                                 b(at + 3) << 8 | b(at + 4));
    return at += 5, true;
  }
  if (dict && b0 == 30) {
    // A real is packed two digits a byte and ends at the first nibble F, which may be either half
    // of its last byte.
    for (++at; (b(at) & 0x0F) != 0x0F && (b(at) >> 4) != 0x0F;) ++at;
    return value = 0, at += 1, true;
  }
  if (!dict && b0 == 255) return value = 0, at += 5, true;
  return false;
}

// The operands of each operator of a DICT (12 x as 1200 + x).
std::map<int, std::vector<int32_t>> dictOf(std::string_view s) {
  // An operator follows its operands, so they gather here until it comes and are then cleared for
  // the next one.
  std::map<int, std::vector<int32_t>> entries;
  std::vector<int32_t> operands;
  for (size_t at = 0; at < s.size();) {
    int32_t value;
    if (operand(s, at, value, true)) {
      operands.push_back(value);
      continue;
    }
    int op = static_cast<uint8_t>(s[at++]);
    if (op == 12) op = 1200 + static_cast<uint8_t>(s[at++]);
    entries[op] = operands;
    operands.clear();
  }
  return entries;
}

struct CffFacts {
  std::string fontName;
  bool defaultMatrix = false;  // no FontMatrix: thousandths of the size
  std::vector<int32_t> widths;  // by glyph
};

// Name INDEX and Top DICT INDEX follow the header directly, so the two index calls on at must stay
// in this order. The private DICT and the charstrings are reached by offsets from the top DICT
// instead.
CffFacts readCff(std::string_view bytes) {
  Cff cff{bytes};
  size_t at = static_cast<uint8_t>(bytes.at(2));
  CffFacts facts;
  facts.fontName = std::string(cff.index(at).at(0));
  auto top = dictOf(cff.index(at).at(0));
  facts.defaultMatrix = top.count(1207) == 0;
  // Operator 18 holds the size of the private DICT first and its offset second.
  auto privateAt = top.at(18);
  auto priv = dictOf(bytes.substr(static_cast<size_t>(privateAt[1]),
                                  static_cast<size_t>(privateAt[0])));
  int32_t defaultWidth = priv.count(20) ? priv[20][0] : 0;
  int32_t nominalWidth = priv.count(21) ? priv[21][0] : 0;
  size_t charStringsAt = static_cast<size_t>(top.at(17)[0]);
  for (std::string_view glyph : cff.index(charStringsAt)) {
    // The width comes first, where the first operator has one operand more
    // than it takes.
    std::vector<int32_t> operands;
    size_t i = 0;
    for (int32_t value; operand(glyph, i, value, false);) operands.push_back(value);
    int op = static_cast<uint8_t>(glyph.at(i));
    size_t n = operands.size();
    // rmoveto (21) takes two operands, vmoveto (4) and hmoveto (22) one, endchar (14) none or
    // four, and the stem operators pairs. With a nominal width of 500, the operands 100 50 0
    // before rmoveto are one too many, so the width is 600; with 50 0 alone it is the default
    // width.
    bool hasWidth = op == 21 ? n == 3 : (op == 4 || op == 22) ? n == 2 : op == 14 ? n == 1 || n == 5
                                                                                   : n % 2 == 1;
    facts.widths.push_back(hasWidth ? nominalWidth + operands[0] : defaultWidth);
  }
  return facts;
}

const HarfBuzzLibrary& harfBuzz() { return harfBuzzLibrary("test"); }

std::string fontFileOf(const FaceMetrics& face) {
  return std::string(kOpenTypeFontFolder) + face.file + ".otf";
}

// One face stands for the whole package: if Courier can be read, the tests expect the other faces
// too.
bool fontsInstalled() {
  return ::access(fontFileOf(*findFaceMetrics("Courier")).c_str(), R_OK) == 0;
}

// Every glyph a plane names, in each face a PDF may embed, is in its
// subset with the width the PDF gives it, in thousandths of the size.
TEST(FontSubset, HoldsEveryPlaneGlyphAtTheWidthOfTheMetrics) {
  if (!fontsInstalled()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  for (const char* name : {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
                           "Helvetica-Bold", "Times-Roman", "Times-Bold"}) {
    const FaceMetrics& face = *findFaceMetrics(name);
    std::string file = readFontFile(fontFileOf(face), "test");
    const HarfBuzzLibrary& hb = harfBuzz();
    // A read-only blob refers to the bytes of file without copying them, so file must outlive it.
    hb_blob_t* blob = hb.blobCreate(file.data(), static_cast<unsigned>(file.size()),
                                    HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* whole = hb.faceCreate(blob, 0);
    hb_font_t* font = hb.fontCreate(whole);
    std::map<hb_codepoint_t, std::string> byGlyph;  // the subset keeps this order
    for (int plane = 1; plane < glyphPlaneCount(); ++plane) {
      for (int slot = 0; slot < 256; ++slot) {
        const char* glyph = planeGlyphName(plane, static_cast<uint8_t>(slot));
        if (glyph == nullptr) continue;
        // Glyph 0 is .notdef, so an id still 0 after the lookup means the name was not found, and
        // it stays out of the map.
        hb_codepoint_t id = 0;
        EXPECT_TRUE(hb.fontGetGlyphFromName(font, glyph, -1, &id)) << name << " " << glyph;
        if (id != 0) byGlyph[id] = glyph;
      }
    }
    hb.fontDestroy(font);
    hb.faceDestroy(whole);
    hb.blobDestroy(blob);

    std::vector<std::string> names;
    for (const auto& [id, glyph] : byGlyph) names.push_back(glyph);
    CffFacts cff = readCff(subsetFont(hb, file, names, fontFileOf(face), "test"));
    EXPECT_EQ(cff.fontName, face.fontName);
    EXPECT_TRUE(cff.defaultMatrix) << name;
    // Must stop the test on a mismatch, since the loop below indexes widths by the number of
    // names.
    ASSERT_EQ(cff.widths.size(), names.size() + 1) << name;  // and .notdef
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(cff.widths[i + 1], glyphWidth(face, names[i].c_str())) << name << " " << names[i];
    }
  }
}

TEST(FontSubset, HoldsOnlyTheGlyphsNamedAndNotdef) {
  if (!fontsInstalled()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
  std::string path = fontFileOf(*findFaceMetrics("Times-Roman"));
  std::string file = readFontFile(path, "test");
  std::string cff = subsetFont(harfBuzz(), file, {"afii10072", "W", "no-such-glyph", "afii10072"},
                               path, "test");
  CffFacts facts = readCff(cff);
  EXPECT_EQ(facts.widths.size(), 3u);  // .notdef, W, ж
  // Only names outside the CFF standard strings are spelled out in the table, so the search uses
  // afii10072 and not W.
  EXPECT_NE(cff.find("afii10072"), std::string::npos);
  EXPECT_EQ(cff.find("afii10073"), std::string::npos);
  EXPECT_EQ(cff.find("no-such-glyph"), std::string::npos);
  EXPECT_EQ(subsetFont(harfBuzz(), file, {"W", "afii10072"}, path, "test"), cff);
  EXPECT_EQ(readCff(subsetFont(harfBuzz(), file, {}, path, "test")).widths.size(), 1u);
  // No glyph a layout table would substitute, as the ligature of f and i.
  EXPECT_EQ(readCff(subsetFont(harfBuzz(), file, {"f", "i"}, path, "test")).widths.size(), 3u);
}

TEST(FontSubset, TheTagIsOfTheFaceAndTheGlyphsInAnyOrder) {
  std::string tag = subsetTag("NimbusMonoPS-Regular", {"a", "afii10072", "space"});
  EXPECT_EQ(tag.size(), 6u);
  EXPECT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << tag;
  EXPECT_EQ(subsetTag("NimbusMonoPS-Regular", {"space", "a", "afii10072", "a"}), tag);
  EXPECT_NE(subsetTag("NimbusMonoPS-Bold", {"a", "afii10072", "space"}), tag);
  EXPECT_NE(subsetTag("NimbusMonoPS-Regular", {"a", "afii10072"}), tag);
  // The same letters when run together as a, afii10072 and space, so the tag has to depend on
  // where each name ends.
  EXPECT_NE(subsetTag("NimbusMonoPS-Regular", {"aafii10072", "space"}), tag);
}

TEST(FontSubset, AFileThatCannotBeUsedIsNamed) {
  try {
    readFontFile("/nonexistent-folder/NimbusMonoPS-Regular.otf", "qp");
    FAIL() << "read";
  } catch (const JobEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.diagnostic,
              "qp: /nonexistent-folder/NimbusMonoPS-Regular.otf: No such file or directory; a PDF "
              "of text beyond Windows-1252 embeds its fonts from the package fonts-urw-base35, "
              "install it\n");
  }
  for (std::string bytes : {std::string(), std::string("not a font at all")}) {
    try {
      subsetFont(harfBuzz(), bytes, {"a"}, "x.otf", "qp");
      FAIL() << "subset of " << bytes;
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.diagnostic,
                "qp: x.otf: not an OpenType font with CFF outlines; reinstall fonts-urw-base35\n");
    }
  }
}

TEST(HarfBuzzLibrary, AMissingLibraryNamesThePackages) {
  // Each pair has one name that does not exist, so a failure of either library is seen to give the
  // same advice.
  for (auto [base, subset] : {std::pair{"libharfbuzz-not-here.so.0", "libharfbuzz-subset.so.0"},
                              std::pair{"libharfbuzz.so.0", "libharfbuzz-subset-not-here.so.0"}}) {
    try {
      loadHarfBuzzLibrary(base, subset, "qp");
      FAIL() << "loaded";
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_NE(end.diagnostic.find("-not-here.so.0: "), std::string::npos) << end.diagnostic;
      EXPECT_NE(end.diagnostic.find("; a PDF embeds the glyphs of its fonts with the packages "
                                    "libharfbuzz0b and libharfbuzz-subset0, install them\n"),
                std::string::npos)
          << end.diagnostic;
    }
  }
  EXPECT_NE(harfBuzz().subset, nullptr);
}

}  // namespace
}  // namespace quillpage
