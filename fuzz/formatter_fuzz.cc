// The whole formatter over arbitrary input bytes, under options taken from
// the first bytes of the fuzz input. The document must stay well formed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/job_end.h"
#include "document_check.h"
#include "fuzz_prolog.h"
#include "fuzz_settings.h"
#include "layout/paper.h"
#include "postscript/page_writer.h"
#include "postscript/prolog.h"
#include "text/formatter.h"

using namespace quillpage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Settings s = fuzzcheck::settingsFrom(data);
  std::string document;
  OutputSink out(&document);
  LayoutState layout;
  fuzzcheck::writeFuzzProlog(out, s, layout);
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
