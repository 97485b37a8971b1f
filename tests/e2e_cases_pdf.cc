// The end-to-end cases of one topic: what a PDF document holds whatever its
// input. Each case's expected outcome is golden/NAME.txt, as for
// e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

std::vector<Case> pdfCases() {
  const std::vector<std::string> guest = {"LOGNAME=guest"};
  return {
      // A PDF has a page: an empty input makes one, blank but for its header.
      {"pdf_empty_input_one_blank_page", {"-O", "pdf", "-p", "-", "empty.txt"}, guest},
  };
}

}  // namespace e2e
