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
      // A bookmark a file (the empty one at the next file's page), page
      // labels by file, the bookmarks shown.
      {"pdf_bookmarks_a_file", {"-O", "pdf", "-p", "-", "a.txt", "empty.txt", "b.txt"}, guest},
      // Characters without a glyph copy out as themselves, a wide one over
      // its '?' and blank; indentation, tabs and runs of blanks as blanks.
      {"pdf_copies_out_as_printed",
       {"-O", "pdf", "-X", "utf-8", "-p", "-", "cjk.txt"},
       guest,
       e2e::kNoInput,
       {{"cjk.txt", "\t\u6f22\u5b57 wide ?\n x  =  1;\n\n\n\n\n\n  \u00e9 \u0378\n"}}},
  };
}

}  // namespace e2e
