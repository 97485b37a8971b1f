// The end-to-end cases of one topic: characters without a glyph of their own
// that print a look-alike (a blank, the hyphen, a decomposition) instead of ?.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

namespace {

const std::vector<std::string> kGuest = {"LOGNAME=guest"};

// A line of each group, then two characters that keep '?' (a wide one whose
// look-alike would need three columns, and one with none) to show that only
// those are counted.
const std::string kLookalikes =
    "spaces: a\u2000b\u2003c\u2009d\u200Ae\u202Ff\u205Fg\u1680h|\n"
    "ideographic space: [\u3000]\n"
    "hyphens: co\u2010op non\u2011stop, soft: co\u00ADop\n"
    "fullwidth: \uFF31\uFF35\uFF29\uFF2C\uFF2C\uFF01|\n"
    "sub and superscripts: H\u2082O x\u2080\u2089 x\u00B2\u2074\n"
    "ligatures: \u01C4\u01C5\u01C9 \uFB01\n"
    "roman: \u2167 \u2177 \u216B| enclosed: \u2460 \u2469 \u2487|\n"
    "fractions: \u2153 \u215A| squared: \u33A1\u3372|\n"
    "letters: \U0001D400\U0001D41B\U0001D4D2 \u2102\u211D \u037E \u1F71\u1F73 \u212B\n"
    "halfwidth and small: \uFFE8\uFFE9 \uFE50\uFE59|\n"
    "still ?: \u3392 \u05D0|\n";

// Look-alikes in plane 0 alone, so that the PDF names the standard Courier.
const std::string kPlaneZeroLookalikes =
    "a\u2003b\u3000c co\u2010op co\u00ADop \uFF31\uFF35\uFF29\uFF2C\uFF2C|\n"
    "H\u2082O \u01F2 \u2167 \u2469 \U0001D400 \u33A1|\n";

// Tab stops, wrapping and cutting count the columns a look-alike takes.
std::string lookalikeColumns() {
  std::string text = "\u2167\tx\n\uFF21\ty\n\u3000\tz\n\u00AD\tw\n";
  for (int i = 0; i < 25; ++i) text += "\u2167";
  text += "|\n";
  for (int i = 0; i < 46; ++i) text += "\uFF41";
  return text + "|\n";
}

}  // namespace

std::vector<Case> lookalikeCases() {
  return {
      {"lookalikes_utf8", {"-X", "utf-8", "-p", "-", "look.txt"}, kGuest, kNoInput,
       {{"look.txt", kLookalikes}}},
      {"lookalikes_utf8_pdf",
       {"-X", "utf-8", "-b", "\uFF32\uFF45\uFF50\uFF4F\uFF52\uFF54\u2003Q\u2082", "-O", "pdf",
        "-p", "-", "look.txt"},
       kGuest, kNoInput, {{"look.txt", kPlaneZeroLookalikes}}},
      {"lookalikes_header_and_banner",
       {"-X", "utf-8", "-G", "-i", "\u216B\u2003\uFF2E\uFF4F\uFF54\uFF45\uFF53", "-S",
        "TOP\u2011SECRET\u00AD", "-p", "-", "look.txt"},
       kGuest, kNoInput, {{"look.txt", kPlaneZeroLookalikes}}},
      {"lookalikes_tabs_and_wrap", {"-X", "utf-8", "-N", "-t4", "-p", "-", "cols.txt"}, kGuest,
       kNoInput, {{"cols.txt", lookalikeColumns()}}},
      {"lookalikes_cut", {"-X", "utf-8", "-W", "-p", "-", "cols.txt"}, kGuest, kNoInput,
       {{"cols.txt", lookalikeColumns()}}},
      // Windows-1252 has a glyph for every character it defines: latin1 is as
      // it was, its soft hyphen a hyphen; so is the byte under -X utf-8.
      {"lookalikes_latin1_soft_hyphen", {"-X", "latin1", "-p", "-", "soft.txt"}, kGuest,
       kNoInput, {{"soft.txt", "co\xAD" "op\xA0x\n"}}},
      {"lookalikes_utf8_soft_hyphen_byte", {"-X", "utf-8", "-p", "-", "soft.txt"}, kGuest,
       kNoInput, {{"soft.txt", "co\xAD" "op\xA0x co\u00ADop\n"}}},
  };
}

}  // namespace e2e
