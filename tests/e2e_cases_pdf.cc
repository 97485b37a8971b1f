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
      // Two faces beyond plane 0, each embedded as a subset of its glyphs:
      // the body (fixed-pitch) and the banner's (proportional).
      {"pdf_subsets_of_two_faces",
       {"-X", "utf-8", "-G", "-S", "\u0413\u0440\u0438\u0444 \u00abX\u00bb", "-O", "pdf", "-p", "-",
        "greek.txt"},
       guest,
       kNoInput,
       {{"greek.txt", "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u2192 \u2500\u2500\n"}}},
      // A bookmark a file (the empty one at the next file's page), page
      // labels by file, the bookmarks shown.
      {"pdf_bookmarks_a_file", {"-O", "pdf", "-p", "-", "a.txt", "empty.txt", "b.txt"}, guest},
      // Characters without a glyph copy out as themselves, each '?' from a
      // stand-in font, a wide one's code over its '?' and blank;
      // indentation, tabs and runs of blanks as blanks.
      {"pdf_copies_out_as_printed",
       {"-O", "pdf", "-X", "utf-8", "-p", "-", "cjk.txt"},
       guest,
       kNoInput,
       {{"cjk.txt", "\t\u6f22\u5b57 wide ?\n x  =  1;\n\n\n\n\n\n  \u00e9 \u0378\n"}}},
  };
}

}  // namespace e2e
