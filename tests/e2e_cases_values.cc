// The end-to-end cases of one topic: option values out of the range of their settings.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

namespace {

std::vector<std::string> guestWith(std::string options) {
  return {"LOGNAME=guest", "QUILLPAGE=" + options};
}

// Five lines, three with a tab: a wrong tab stop or line limit shows.
const std::pair<std::string, std::string> kTabbed = {"tabbed.txt",
                                                     "a\tb\nab\tc\nabc\td\nfour\nfive\n"};

}  // namespace

std::vector<Case> valueCases() {
  return {
      // A number beyond 16 bits is a bad number, with its warning and default;
      // wrapped, these would be 4464 lines, 4464 copies and tabs of 8.
      {"values_numbers_out_of_range",
       {"-L", "70000", "-#", "70000", "-t", "65544", "-p", "-", "tabbed.txt"},
       {"LOGNAME=guest"}, kNoInput, {kTabbed}},
      // Likewise from the environment; wrapped: 1 line, 1 copy, tabs of 3.
      {"values_numbers_out_of_range_env", {"-p", "-", "tabbed.txt"},
       guestWith("-L65537 -#65537 -t65539"), kNoInput, {kTabbed}},
      // In range, a sign, leading zeros and trailing text read as before.
      {"values_numbers_in_range_kept",
       {"-L", "+000000000000000000003x", "-#+32767", "-t", " 4tabs", "-p", "-", "tabbed.txt"},
       {"LOGNAME=guest"}, kNoInput, {kTabbed}},
      // A body font size is named as typed; wrapped, these would be 10
      // points, 10.04 points laid out as 10, and 13161348 points.
      {"values_body_font_wraps_to_ten", {"-f", "Courier4294967306", "-p", "out.ps", "notes.txt"},
       {"LOGNAME=guest"}},
      {"values_body_font_wraps_to_fraction", {"-fCourier42949683", "-p", "out.ps", "notes.txt"},
       {"LOGNAME=guest"}},
      {"values_body_font_too_large_env", {"-p", "out.ps", "notes.txt"},
       guestWith("-fCourier99999999999")},
      // The title font's refusal names it as typed too.
      {"values_title_font_wraps_to_ten_env", {"-p", "out.ps", "notes.txt"},
       guestWith("-F Courier-Bold4294967306")},
  };
}

}  // namespace e2e
