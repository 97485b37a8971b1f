// The whole formatter over arbitrary input bytes, under options taken from
// the first bytes of the fuzz input. The document must stay well formed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/job_end.h"
#include "document_check.h"
#include "fuzz_document.h"
#include "fuzz_settings.h"

using namespace quillpage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Settings s = fuzzcheck::settingsFrom(data);
  InputSource in(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  fuzzcheck::PostScriptDocument document =
      fuzzcheck::postScriptOf(s, in, "fuzz (title)", &bestKernels());
  std::string problem =
      fuzzcheck::documentProblem(document.text, {.lineChars = document.lineChars});
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
