// The formatter and the PDF writer over arbitrary input bytes, under
// options (the text encoding among them) taken from the first bytes of
// the fuzz input. Every cross-reference entry must point at its object and
// every stream's /Length must be its size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_document.h"
#include "fuzz_settings.h"
#include "pdf/pdf_check_for_tests.h"

using namespace quillpage;

namespace {

// The common options, and what a PDF adds: a title face with its own
// metrics, an encoding, a header text and copies.
Settings settingsFrom(const uint8_t* options) {
  static const char* const kEncodings[] = {"ascii", "latin1", "utf-8"};
  Settings s = fuzzcheck::settingsFrom(options);
  if (s.classification) s.classification = "FUZZ (\xc3\x9f) \xd0\x96";
  s.titleFont = (options[1] & 0x80) ? "Times-Bold12" : "Courier-Bold10";
  s.encoding = kEncodings[options[2] / 101 % 3];
  if (options[3] & 0x80) s.headerText = "head (\\er) \xe2\x80\x94";
  s.copies = static_cast<int16_t>(1 + options[3] % 3);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  Settings s = settingsFrom(data);
  InputSource in(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
  std::string document =
      fuzzcheck::pdfOf(s, in, "fuzz (t\xc3\xa9tle)\r", "fuzz (\xff title)", &bestKernels());
  std::string problem = pdfcheck::documentProblem(document);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
