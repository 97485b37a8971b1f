#include "pdf/stand_in_font.h"

#include <gtest/gtest.h>

#include <string>

#include "core/output_sink.h"
#include "pdf/pdf_check_for_tests.h"

namespace quillpage {
namespace {

// Codes go in the order characters are first met, 255 a font, the same
// for every face; a wide one is a character of its own.
TEST(StandInFonts, CodesInTheOrderFirstMet) {
  StandInFonts fonts;
  auto expect = [&](int face, char32_t c, bool wide, uint32_t font, int code) {
    StandInCode got = fonts.code(face, c, wide);
    EXPECT_EQ(got.font, font) << std::hex << uint32_t{c};
    EXPECT_EQ(got.code, code) << std::hex << uint32_t{c};
  };
  expect(0, U'\u4e2d', true, 0, 1);
  expect(0, U'\u0378', false, 0, 2);
  expect(2, U'\u4e2d', true, 0, 1);
  expect(0, U'\u4e2d', false, 0, 3);
  for (char32_t c = 0x10000; c < 0x10000 + 252; ++c) fonts.code(0, c, false);
  expect(0, U'\U0001F600', false, 1, 1);
  expect(0, U'\u0378', false, 0, 2);
}

// The objects of one stand-in font after the one before.
std::string written(StandInFonts& fonts, std::string& names) {
  std::string bytes;
  OutputSink sink(&bytes);
  PdfOutput out(sink, "test", StreamWorkers{});
  uint32_t next = fonts.write(out, 10, {{"Courier", 600, 600}, {"Times-Roman", 444, 250}}, names);
  EXPECT_EQ(next, 13u);
  sink.flush();
  return bytes;
}

// Each font draws '?' by every code, as wide as the '?' (and the blank,
// for a wide character) of its face, and maps the codes back to their
// characters, a surrogate pair beyond plane 0; a face's font is written
// only when the face shows it.
TEST(StandInFonts, EveryCodeIsAQuestionMarkThatCopiesOutAsItsCharacter) {
  StandInFonts fonts;
  fonts.code(1, U'\u4e2d', true);
  fonts.code(1, U'\U0001F600', false);
  fonts.code(0, U'\u0378', false);
  std::string names;
  std::string bytes = written(fonts, names);
  EXPECT_EQ(names, "/Q0.0 11 0 R\n/Q1.0 12 0 R\n");
  EXPECT_NE(bytes.find("12 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman\n"
                       "/FirstChar 1 /LastChar 3\n/Widths [\n694 444 444]\n"
                       "/Encoding << /Type /Encoding /Differences [1 /question /question "
                       "/question] >>\n/ToUnicode 10 0 R\n>>\nendobj\n"),
            std::string::npos)
      << bytes;
  EXPECT_NE(bytes.find("11 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Courier\n"),
            std::string::npos);
  size_t start = bytes.find("stream\n") + 7;
  std::string map;
  ASSERT_TRUE(pdfcheck::inflate(bytes.substr(start, bytes.find("\nendstream") - start), map));
  EXPECT_NE(map.find("3 beginbfchar\n<01> <4E2D>\n<02> <D83DDE00>\n<03> <0378>\nendbfchar\n"),
            std::string::npos)
      << map;
}

}  // namespace
}  // namespace quillpage
