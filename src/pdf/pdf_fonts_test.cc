/*
 * Checks the fonts of finished PDF documents by searching their bytes for the exact text expected.
 * A test builds a document through PdfForTests in a fixed order: document, file, page, pieces of
 * glyphs, then the closing calls in reverse, and only then finished(). The result is unpacked by
 * pdfcheck::expanded before it is searched, since page content and maps are compressed. Tests that
 * embed a face skip themselves where its font file can't be read; the missing-file and plane 0
 * tests run anywhere, as they name a folder that doesn't exist.
 */
#include "pdf/pdf_fonts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/job_end.h"
#include "layout/face_metrics.h"
#include "layout/glyph_planes.h"
#include "pdf/pdf_check_for_tests.h"
#include "pdf/pdf_writer_for_tests.h"

namespace quillpage {
namespace {

Settings settingsFor(TextEncoding encoding) {
  Settings s;
  s.encoding = encoding == TextEncoding::utf8 ? "utf-8" : "latin1";
  return s;
}

// The text of the object that holds marker, from its "N 0 obj" on.
std::string objectWith(const std::string& pdf, const std::string& marker) {
  // Works outwards from the first match: back to the nearest " 0 obj", then back to the line end
  // before it, so the object's number is included, and forward to "endobj", which is left out. An
  // absent marker gives an empty string.
  size_t at = pdf.find(marker);
  if (at == std::string::npos) return "";
  size_t start = pdf.rfind(" 0 obj\n", at);
  start = pdf.rfind('\n', start) + 1;
  return pdf.substr(start, pdf.find("endobj", at) - start);
}

// A page with a line of a and one Cyrillic letter (ж) beyond plane 0, and a
// line of b in plane 0.
std::string documentWithZhe(const std::string& fontFolder = std::string(kOpenTypeFontFolder)) {
  auto zhe = findGlyph(U'\u0436');
  PdfForTests pdf(settingsFor(TextEncoding::utf8), fontFolder);
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
  // A glyph holds its plane in the high byte and its slot in the low one, so plane 1, slot 0x20
  // would be 0x0120, and u'a' (0x0061) is plane 0, slot 97.
  char16_t glyphs[] = {u'a', static_cast<char16_t>(zhe->plane << 8 | zhe->slot)};
  pdf.piece(2500, 70000, 0, std::u16string_view(glyphs, 2));
  pdf.piece(2500, 69000, 0, std::u16string_view(u"b", 1));
  pdf.writer.closePage();
  pdf.writer.endDocument(1);
  return pdf.finished();
}

// The face shown beyond plane 0 is embedded as a subset of the glyphs it
// shows there; its plane names those slots alone and maps them back to
// their characters, and plane 0 stays the standard font.
TEST(PdfFonts, AFaceBeyondPlaneZeroIsEmbeddedAsASubset) {
  auto zhe = findGlyph(U'\u0436');
  ASSERT_TRUE(zhe && zhe->plane > 0);
  if (::access((std::string(kOpenTypeFontFolder) + "NimbusMonoPS-Regular.otf").c_str(), R_OK) !=
      0) {
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  }
  std::string packed = documentWithZhe();
  pdfcheck::Document doc;
  ASSERT_EQ(pdfcheck::documentProblem(packed, doc), "");
  std::string pdf = pdfcheck::expanded(packed);
  std::string plane = "/F0." + std::to_string(zhe->plane);
  std::string slot = std::to_string(zhe->slot);

  std::string descriptor = objectWith(pdf, "/Type /FontDescriptor");
  // 11 is the length of "/FontName /", so the seven characters taken are the subset tag: six
  // capitals and a plus sign.
  size_t tagAt = descriptor.find("/FontName /") + 11;
  std::string tag = descriptor.substr(tagAt, 7);
  EXPECT_EQ(tag.size(), 7u);
  EXPECT_EQ(tag.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 6u) << tag;
  EXPECT_EQ(tag[6], '+');
  EXPECT_NE(descriptor.find("NimbusMonoPS-Regular /Flags 7 "), std::string::npos) << descriptor;
  EXPECT_NE(descriptor.find(" /MissingWidth 600 /FontFile3 "), std::string::npos) << descriptor;

  std::string font = objectWith(pdf, "/BaseFont /" + tag + "NimbusMonoPS-Regular\n");
  // The a before ж falls in its run; the first slot shown gives the width.
  EXPECT_NE(font.find("/FirstChar 97 /LastChar 97\n/Widths [\n600]\n"), std::string::npos)
      << font;
  // The slot of ж lies outside FirstChar to LastChar, so its width comes from the descriptor's
  // MissingWidth, also 600.
  EXPECT_NE(font.find("/Encoding << /Type /Encoding /Differences [\n97 /a\n" + slot +
                      " /afii10072] >>\n"),  // the name of ж's glyph
            std::string::npos)
      << font;
  EXPECT_NE(font.find("/ToUnicode "), std::string::npos);
  EXPECT_NE(font.find("/FontDescriptor "), std::string::npos);
  // Both glyphs are in one string under the plane's font, which is why that font must name slot 97
  // as well.
  EXPECT_NE(pdf.find(plane + " 1000 Tf (a" + char(zhe->slot) + ") Tj"), std::string::npos) << plane;

  std::string map = objectWith(pdf, "begincmap");
  char code[8];
  std::snprintf(code, sizeof code, "<%02X>", zhe->slot);
  EXPECT_NE(map.find("2 beginbfchar\n<61> <0061>\n" + std::string(code) + " <0436>\nendbfchar\n"),
            std::string::npos)
      << map;

  // The font file: a CFF of .notdef and ж, named.
  std::string file = objectWith(pdf, "/Subtype /Type1C");
  // Expanding leaves the dictionary's /Filter in place while the data after it is already
  // inflated, so the CFF bytes can be read directly.
  EXPECT_NE(file.find("/Filter /FlateDecode"), std::string::npos);
  // 10 is the length of ">>\nstream\n". The end is searched from the back, so font data that
  // happened to hold the same words would not cut it short.
  size_t data = file.find(">>\nstream\n") + 10;
  std::string cff = file.substr(data, file.rfind("\nendstream\n") - data);
  // The explicit length 2 keeps the zero byte, which would otherwise end the string.
  EXPECT_EQ(cff.substr(0, 2), std::string("\x01\x00", 2));
  EXPECT_NE(cff.find("NimbusMonoPS-Regular"), std::string::npos);
  EXPECT_NE(cff.find("afii10072"), std::string::npos);
  // The missing name of another glyph and the small size show that the rest of the face was left
  // out.
  EXPECT_EQ(cff.find("afii10073"), std::string::npos);
  EXPECT_LT(cff.size(), 1500u);

  size_t programs = 0;
  for (size_t at = pdf.find("/FontFile3 "); at != std::string::npos;
       at = pdf.find("/FontFile3 ", at + 1))
    ++programs;
  EXPECT_EQ(programs, 1u);  // the title's face shows plane 0 alone
  // The space after the name keeps /FontFile3 from matching.
  EXPECT_EQ(pdf.find("/FontFile "), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /Courier\n/FirstChar 0 /LastChar 255\n"), std::string::npos);
  EXPECT_NE(pdf.find("/F0.0 1000 Tf (b) Tj"), std::string::npos);
  EXPECT_NE(pdf.find("/BaseFont /Courier-Bold\n"), std::string::npos);
}

// The same glyphs give the same tag and the same bytes; others another tag.
TEST(PdfFonts, TheSubsetTagFollowsTheGlyphs) {
  if (::access((std::string(kOpenTypeFontFolder) + "NimbusMonoPS-Regular.otf").c_str(), R_OK) !=
      0) {
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  }
  auto tagOf = [](const std::string& pdf) {
    size_t at = pdf.find("/FontName /");
    return at == std::string::npos ? std::string() : pdf.substr(at + 11, 6);
  };
  std::string once = pdfcheck::expanded(documentWithZhe());
  // Each call builds a new document, so equality also shows that nothing varying between runs gets
  // into the bytes.
  EXPECT_EQ(pdfcheck::expanded(documentWithZhe()), once);
  auto ze = findGlyph(U'\u0437');
  PdfForTests other(settingsFor(TextEncoding::utf8));
  other.writer.beginDocument();
  other.writer.beginFile("t");
  other.writer.openPage(1, 1);
  char16_t glyphs[] = {static_cast<char16_t>(ze->plane << 8 | ze->slot)};
  other.piece(2500, 70000, 0, std::u16string_view(glyphs, 1));
  other.writer.closePage();
  other.writer.endDocument(1);
  std::string another = pdfcheck::expanded(other.finished());
  // tagOf gives an empty string when there is no descriptor, which would pass the comparison below
  // without a tag.
  EXPECT_NE(tagOf(another), "");
  EXPECT_NE(tagOf(another), tagOf(once));
}

// Slots whose characters follow each other map back as one range.
TEST(PdfFonts, TheMapOfAPlaneHoldsRangesOfTheSlotsShown) {
  if (::access((std::string(kOpenTypeFontFolder) + "NimbusMonoPS-Regular.otf").c_str(), R_OK) !=
      0) {
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  }
  std::u16string glyphs;
  for (char32_t c : std::u32string_view(U"\u0430\u0431\u0432\u0436")) {
    auto glyph = findGlyph(c);
    ASSERT_TRUE(glyph && glyph->plane > 0);
    glyphs += static_cast<char16_t>(glyph->plane << 8 | glyph->slot);
  }
  // A range needs codes as well as characters in a row, so this is checked first; ж, further on in
  // the alphabet, must stay a single entry.
  ASSERT_EQ(glyphs[1], glyphs[0] + 1);  // а б в in a row
  ASSERT_EQ(glyphs[2], glyphs[0] + 2);
  PdfForTests pdf(settingsFor(TextEncoding::utf8));
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
  pdf.piece(2500, 70000, 0, std::u16string_view(glyphs));
  pdf.writer.closePage();
  pdf.writer.endDocument(1);
  std::string map = objectWith(pdfcheck::expanded(pdf.finished()), "begincmap");
  // The expected text is 79 characters, which with the closing zero fills the buffer exactly. Any
  // longer text would be cut by snprintf, and the search would then check only its beginning.
  char entries[80];
  std::snprintf(entries, sizeof entries,
                "1 beginbfchar\n<%02X> <0436>\nendbfchar\n1 beginbfrange\n<%02X> <%02X> <0430>\n"
                "endbfrange\n",
                glyphs[3] & 0xff, glyphs[0] & 0xff, glyphs[2] & 0xff);
  EXPECT_NE(map.find(entries), std::string::npos) << map;
}

TEST(PdfFonts, AMissingFontFileNamesThePackage) {
  try {
    // The exception comes from noting the first plane above 0, before any font object is written.
    documentWithZhe("/nonexistent-folder/");
    FAIL() << "no JobEnd";
  } catch (const JobEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.diagnostic,
              "test: /nonexistent-folder/NimbusMonoPS-Regular.otf: No such file or directory; a "
              "PDF of text beyond Windows-1252 embeds its fonts from the package "
              "fonts-urw-base35, install it\n");
  }
}

// Plane 0 is Windows-1252, with "?" where that has no character; nothing
// is embedded for it.
TEST(PdfFonts, PlaneZeroIsWinAnsiWithoutEmbedding) {
  // With a folder that doesn't exist, any attempt to read a font file for plane 0 would end the
  // job.
  PdfForTests pdf(settingsFor(TextEncoding::latin1), "/nonexistent-folder/");
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
  // Six bytes: c, a, f, 0xE9, a space and 0x81. Windows-1252 has é at 0xE9 but nothing at 0x81
  // (129), so that code is drawn as a question mark.
  pdf.piece(2500, 70000, 0, std::string_view("caf\xe9 \x81", 6));
  pdf.writer.closePage();
  pdf.writer.endDocument(1);
  std::string packed = pdf.finished();
  EXPECT_EQ(pdfcheck::documentProblem(packed), "");
  std::string bytes = pdfcheck::expanded(packed);
  EXPECT_NE(bytes.find("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences "
                       "[127 /.notdef 129 /question 141 /question 143 /question 144 /question 157 "
                       "/question] >>"),
            std::string::npos);
  // Without a space after it, this name matches /FontFile3 too.
  EXPECT_EQ(bytes.find("/FontFile"), std::string::npos);
  EXPECT_EQ(bytes.find("/ToUnicode"), std::string::npos);
  // The byte 0x81 stays as it is in the content; only the font's /Differences turns it into "?".
  EXPECT_NE(bytes.find("(caf\xe9 \x81) Tj"), std::string::npos);
}

}  // namespace
}  // namespace quillpage
