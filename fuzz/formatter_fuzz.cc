// The whole formatter over arbitrary input bytes, under options taken from
// the first bytes of the fuzz input. The document must stay well formed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/job_end.h"
#include "document_check.h"
#include "layout/paper.h"
#include "postscript/page_writer.h"
#include "postscript/prolog.h"
#include "text/formatter.h"

using namespace quillpage;

namespace {

Settings settingsFrom(const uint8_t* options) {
  Settings s;
  uint8_t flags = options[0];
  s.columns = (flags & 1) ? 2 : 1;
  s.rotated = flags & 2;
  s.lineNumbers = flags & 4;
  s.wrapLines = !(flags & 8);
  s.gaudy = flags & 16;
  s.showHeader = !(flags & 32);
  if (flags & 64) s.classification = "FUZZ (X)";
  s.paperType = (flags & 128) ? "us" : "a4";
  s.tabStop = static_cast<int16_t>(1 + options[1] % 20);
  s.linesPerColumn = static_cast<int16_t>(options[2] % 101);
  s.bodyFont = "Courier" + std::to_string(5 + options[3] % 26);
  s.titleFont = "Courier-Bold10";
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Settings s = settingsFrom(data);
  std::string document;
  OutputSink out(&document);
  LayoutState layout;
  DocumentFontList fonts;
  PrologContext context{{"Mon Dec 07 02:15:00 1992", "07 Dec 92", "02:15:00"}, "fuzz", "creator", "qp"};
  PrologFonts f = computeLayout(s, *findPaper(s.paperType), layout, "qp");
  writeProlog(out, "fuzz", s, *findPaper(s.paperType), layout, f, fonts, context);
  InputSource in(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  formatFile(in, out, layout, "fuzz (title)", s.lineNumbers);
  writeTrailer(out, layout);
  out.flush();
  std::string problem = fuzzcheck::documentProblem(document, {.lineChars = layout.lineChars});
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
