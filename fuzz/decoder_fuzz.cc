// The UTF-8 decoder and the run writer over arbitrary bytes, under options
// taken from the first four bytes of the fuzz input. The decoded glyphs are
// all in the font; the document of -X utf-8 stays well formed, its runs
// join up and no piece is wider than the line; and input of ASCII alone
// gives the very page sections of -X ascii.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "document_check.h"
#include "fuzz_document.h"
#include "fuzz_settings.h"
#include "layout/glyph_planes.h"
#include "layout/text_decoder.h"

using namespace quillpage;

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The common options with a banner beyond ASCII, in the given encoding.
Settings settingsFrom(const uint8_t* options, const char* encoding) {
  Settings s = fuzzcheck::settingsFrom(options);
  if (s.classification) s.classification = "GEHEIM \xE2\x80\x93 \xD0\x96";
  s.encoding = encoding;
  return s;
}

struct Document {
  std::string text;
  uint16_t lineChars = 0;
};

// The whole document of the input under title.
Document format(const Settings& s, std::string_view title, std::string_view input) {
  InputSource in{std::string(input)};
  fuzzcheck::PostScriptDocument document = fuzzcheck::postScriptOf(s, in, title, &bestKernels());
  return {document.text, document.lineChars};
}

// The page sections; with sameTitles false, without the title line of each
// page: under -X ascii a quote shows as the font's curly one, whose width
// differs from the straight one's in Times, so a title too wide for its room
// may be shortened to another length.
// The bold face an overstruck page defines is re-encoded for the planes
// of -X utf-8 and not for -X ascii: its definitions are left out too.
std::string pageSections(std::string_view document, bool sameTitles) {
  std::string_view pages = document.substr(document.find("%%EndProlog\n"));
  std::string kept;
  bool defining = false;
  while (!pages.empty()) {
    size_t end = std::min(pages.find('\n'), pages.size() - 1);
    std::string_view line = pages.substr(0, end + 1);
    pages.remove_prefix(end + 1);
    if (line.rfind("/FB-P0 ", 0) == 0 || line.rfind("/BodyB ", 0) == 0) defining = true;
    if (defining) {
      defining = line.rfind("/UL { ", 0) != 0;
      continue;
    }
    if (sameTitles || line.find(") StartPage\n") == std::string_view::npos) kept += line;
  }
  return kept;
}

// Every line decodes to glyphs the font has: a plane that exists, and a
// named slot for everything beyond ASCII. ASCII decodes to itself.
void checkDecodedLines(std::string_view input, bool ascii) {
  std::u16string glyphs;  // codes (plane << 8 | slot)
  bool start = true;
  while (!input.empty()) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    glyphs.clear();
    size_t missing = decodeLineCodes(line, TextEncoding::utf8, start, glyphs);
    start = false;
    if (missing > line.size()) fail("more characters missing than bytes");
    if (ascii && glyphs.size() != line.size()) fail("ASCII changed length");
    for (size_t i = 0; i < glyphs.size(); ++i) {
      int plane = glyphs[i] >> 8;
      auto slot = static_cast<uint8_t>(glyphs[i]);
      if (plane >= glyphPlaneCount()) fail("no such plane");
      if (slot >= 0x80 && planeGlyphName(plane, slot) == nullptr) fail("slot without glyph");
      if (slot < 0x80 && plane != 0) fail("ASCII outside plane 0");
      if (ascii && (plane != 0 || slot != static_cast<uint8_t>(line[i]))) fail("ASCII changed");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;  // the options' bytes
  std::string_view input(reinterpret_cast<const char*>(data + 4), size - 4);
  bool ascii = true;
  for (char c : input) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  checkDecodedLines(input, ascii);
  // The title is the input's first line, at most 40 bytes.
  std::string_view title = input.substr(0, std::min(input.find('\n'), size_t{40}));
  Settings s = settingsFrom(data, "utf-8");
  Document utf8 = format(s, title, input);
  fuzzcheck::DocumentRules rules{true, glyphPlaneCount(), utf8.lineChars};
  std::string problem = fuzzcheck::documentProblem(utf8.text, rules);
  if (!problem.empty()) fail(problem);
  if (ascii) {
    Document plain = format(settingsFrom(data, "ascii"), title, input);
    bool sameTitles = title.find_first_of("'`") == std::string_view::npos;
    if (pageSections(plain.text, sameTitles) != pageSections(utf8.text, sameTitles)) {
      fail("ASCII differs from -X ascii");
    }
  }
  return 0;
}
