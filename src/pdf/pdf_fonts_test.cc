#include "pdf/pdf_fonts.h"

#include <fcntl.h>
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

std::string readFile(const std::string& path) {
  std::string bytes;
  int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return bytes;
  char block[65536];
  for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, size_t(n));
  ::close(fd);
  return bytes;
}

TEST(FontProgram, SplitsAtEexecAndTheZeros) {
  for (const char* face :
       {"Courier", "Courier-Bold", "Helvetica-Bold", "Times-Roman", "Times-Bold"}) {
    FontProgram program;
    program.bytes = readFile(std::string(kFontFolder) + findFaceMetrics(face)->file + ".t1");
    if (program.bytes.empty()) GTEST_SKIP() << "fonts-urw-base35 is not installed";
    ASSERT_TRUE(splitFontProgram(program)) << face;
    std::string clear = program.bytes.substr(0, program.clearLength);
    EXPECT_NE(clear.find("currentfile eexec"), std::string::npos) << face;
    EXPECT_TRUE(clear.back() == '\r' || clear.back() == '\n') << face;
    std::string trailer = program.bytes.substr(program.clearLength + program.encryptedLength);
    EXPECT_EQ(trailer.size(), program.trailerLength) << face;
    size_t zeros = 0;
    for (char c : trailer) zeros += c == '0';
    EXPECT_EQ(zeros, 512u) << face;
    EXPECT_EQ(trailer.substr(0, 1), "0") << face;
    EXPECT_EQ(trailer.substr(trailer.size() - 12), "cleartomark\n") << face;
    EXPECT_GT(program.encryptedLength, 10000u) << face;
  }
  const std::string zeros(512, '0');
  for (std::string junk : {std::string("not a font"), "%!PS no e-exec " + zeros + "cleartomark",
                           "%!PS eexec binary" + std::string(511, '0') + "cleartomark",
                           "%!PS eexec binary " + zeros}) {
    FontProgram program;
    program.bytes = junk;
    EXPECT_FALSE(splitFontProgram(program)) << junk.substr(0, 20);
  }
}

Settings settingsFor(TextEncoding encoding) {
  Settings s;
  s.encoding = encoding == TextEncoding::utf8 ? "utf-8" : "latin1";
  return s;
}

// The text of the object that holds marker, from its "N 0 obj" on.
std::string objectWith(const std::string& pdf, const std::string& marker) {
  size_t at = pdf.find(marker);
  if (at == std::string::npos) return "";
  size_t start = pdf.rfind(" 0 obj\n", at);
  start = pdf.rfind('\n', start) + 1;
  return pdf.substr(start, pdf.find("endobj", at) - start);
}

// A page with one line in plane 0 and one Cyrillic letter (ж) beyond it.
std::string documentWithZhe(const std::string& fontFolder = std::string(kFontFolder)) {
  auto zhe = findGlyph(U'\u0436');
  PdfForTests pdf(settingsFor(TextEncoding::utf8), fontFolder);
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
  char16_t glyphs[] = {u'a', static_cast<char16_t>(zhe->plane << 8 | zhe->slot)};
  pdf.piece(2500, 70000, 0, std::u16string_view(glyphs, 2));
  pdf.writer.closePage();
  pdf.writer.endDocument(1);
  return pdf.finished();
}

// Only the face shown beyond plane 0 is embedded, whole; its plane names
// every slot and maps it back to its character.
TEST(PdfFonts, AFaceBeyondPlaneZeroIsEmbeddedAndMapped) {
  auto zhe = findGlyph(U'\u0436');
  ASSERT_TRUE(zhe && zhe->plane > 0);
  if (::access((std::string(kFontFolder) + "NimbusMonoPS-Regular.t1").c_str(), R_OK) != 0) {
    GTEST_SKIP() << "fonts-urw-base35 is not installed";
  }
  std::string packed = documentWithZhe();
  pdfcheck::Document doc;
  ASSERT_EQ(pdfcheck::documentProblem(packed, doc), "");
  std::string pdf = pdfcheck::expanded(packed);
  std::string plane = "/F0." + std::to_string(zhe->plane);
  std::string slot = std::to_string(zhe->slot);

  std::string font = objectWith(
      pdf, "/BaseFont /NimbusMonoPS-Regular\n/FirstChar 0 /LastChar 255\n/Widths [\n600");
  EXPECT_NE(font.find("/Encoding << /Type /Encoding /Differences [0\n/.notdef"), std::string::npos);
  EXPECT_NE(font.find("/ToUnicode "), std::string::npos);
  EXPECT_NE(font.find("/FontDescriptor "), std::string::npos);
  EXPECT_NE(font.find("/afii10072"), std::string::npos);  // the name of ж's glyph
  EXPECT_NE(pdf.find(plane + " 1000 Tf (a" + char(zhe->slot) + ") Tj"), std::string::npos) << plane;

  std::string map = objectWith(pdf, "begincmap");
  char code[8];
  std::snprintf(code, sizeof code, "<%02X>", zhe->slot);
  EXPECT_NE(map.find(std::string(code) + " <0436>\n"), std::string::npos) << code;
  EXPECT_NE(map.find("<27> <0027>\n"), std::string::npos);  // a straight quote stays straight

  // The three lengths are those of the program as it inflates: the file itself.
  std::string file = objectWith(pdf, "/Length1 ");
  uint64_t l1 = 0, l2 = 0, l3 = 0;
  ASSERT_TRUE(pdfcheck::valueAfter(file, "/Length1 ", l1));
  ASSERT_TRUE(pdfcheck::valueAfter(file, "/Length2 ", l2));
  ASSERT_TRUE(pdfcheck::valueAfter(file, "/Length3 ", l3));
  EXPECT_NE(file.find("/Filter /FlateDecode"), std::string::npos);
  size_t data = file.find(">>\nstream\n") + 10;
  std::string program = file.substr(data, file.rfind("\nendstream\n") - data);
  EXPECT_EQ(l1 + l2 + l3, program.size());
  EXPECT_EQ(program, readFile(std::string(kFontFolder) + "NimbusMonoPS-Regular.t1"));

  size_t programs = 0;
  for (size_t at = pdf.find("/FontFile "); at != std::string::npos;
       at = pdf.find("/FontFile ", at + 1))
    ++programs;
  EXPECT_EQ(programs, 1u);  // the title's face shows plane 0 alone
  EXPECT_NE(pdf.find("/BaseFont /Courier-Bold\n"), std::string::npos);
}

TEST(PdfFonts, AMissingFontProgramNamesThePackage) {
  try {
    documentWithZhe("/nonexistent-folder/");
    FAIL() << "no JobEnd";
  } catch (const JobEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.diagnostic,
              "test: /nonexistent-folder/NimbusMonoPS-Regular.t1: No such file or directory; a PDF "
              "of text beyond Windows-1252 embeds its fonts from the package fonts-urw-base35, "
              "install it\n");
  }
}

// Plane 0 is Windows-1252, with "?" where that has no character; nothing
// is embedded for it.
TEST(PdfFonts, PlaneZeroIsWinAnsiWithoutEmbedding) {
  PdfForTests pdf(settingsFor(TextEncoding::latin1), "/nonexistent-folder/");
  pdf.writer.beginDocument();
  pdf.writer.beginFile("t");
  pdf.writer.openPage(1, 1);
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
  EXPECT_EQ(bytes.find("/FontFile"), std::string::npos);
  EXPECT_EQ(bytes.find("/ToUnicode"), std::string::npos);
  EXPECT_NE(bytes.find("(caf\xe9 \x81) Tj"), std::string::npos);
}

}  // namespace
}  // namespace quillpage
