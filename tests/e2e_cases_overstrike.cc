// The end-to-end cases of overstrike, typewriter bold and underline as
// nroff writes them (a character, backspace, the same character or an
// underscore), and of the UTF-8 line and paragraph separators.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

namespace {

// The head of "MAN_KEEP_FORMATTING=1 MANWIDTH=72 man -P cat ls".
const std::string kManPage =
    "LS(1)                        User Commands                       LS(1)\n"
    "\n"
    "N\bNA\bAM\bME\bE\n"
    "       ls - list directory contents\n"
    "\n"
    "S\bSY\bYN\bNO\bOP\bPS\bSI\bIS\bS\n"
    "       l\bls\bs [_\bO_\bP_\bT_\bI_\bO_\bN]... [_\bF_\bI_\bL_\bE]...\n"
    "\n"
    "D\bDE\bES\bSC\bCR\bRI\bIP\bPT\bTI\bIO\bON\bN\n"
    "       List  information about the FILEs (the current directory by de\xE2\x80\x90\n"
    "       fault).  Sort entries alphabetically if none of  -\b-c\bcf\bft\btu\buv\bvS\bSU\bUX\bX  "
    "nor\n"
    "       -\b--\b-s\bso\bor\brt\bt is specified.\n"
    "\n"
    "       Mandatory arguments to long options are mandatory for short op\xE2\x80\x90\n"
    "       tions too.\n"
    "\n"
    "       -\b-a\ba, -\b--\b-a\bal\bll\bl\n"
    "              do not ignore entries starting with .\n"
    "\n"
    "       -\b-A\bA, -\b--\b-a\bal\blm\bmo\bos\bst\bt-\b-a\bal\bll\bl\n"
    "              do not list implied . and ..\n"
    "\n"
    "       -\b--\b-a\bau\but\bth\bho\bor\br\n"
    "              with -\b-l\bl, print the author of each file\n"
    "";

// Each kind of pair, and backspaces that pair with nothing.
const std::string kPairs =
    "B\bBo\bol\bld\bd plain\n"
    "_\bu_\bn_\bd_\be_\br before, a\b_f\b_t\b_e\b_r after\n"
    "_\bB\bBo\bo\b_th\n"
    "_\b_ struck underscore\n"
    "a\bb \bx x\b \\\b\\ (\b( )\b)\n";

const std::string kTabs = "B\bBo\bol\bld\bd\tx\nBold\tx\n_\ba_\bb\tx\tz\n";

std::string longBoldLine() {
  std::string line;
  for (int i = 0; i < 100; ++i) {
    char c = static_cast<char>('a' + i % 26);
    line.append({c, '\b', c});
  }
  return line + "\n";
}

const std::string kSeparators = "one\xE2\x80\xA8two\xE2\x80\xA9three\n\xE2\x80\xA8\tafter\n";

Case caseOf(std::string name, std::vector<std::string> args, std::string text) {
  args.insert(args.end(), {"-p", "-", "in.txt"});
  return {.name = std::move(name),
          .args = std::move(args),
          .env = {"LOGNAME=guest"},
          .extraFiles = {{"in.txt", std::move(text)}}};
}

}  // namespace

std::vector<Case> overstrikeCases() {
  return {
      // A man page kept formatted: bold headings, underlined words.
      caseOf("overstrike_man_page", {"-X", "utf-8"}, kManPage),
      caseOf("overstrike_man_page_pdf", {"-X", "utf-8", "-O", "pdf"}, kManPage),
      // Every pair kind under every encoding; "a\bb" and the lone
      // backspaces stay control bytes.
      caseOf("overstrike_pairs_ascii", {"-X", "ascii"}, kPairs),
      caseOf("overstrike_pairs_latin1", {"-X", "latin1"}, kPairs + "caf\xE9\b\xE9 _\b\xE9\n"),
      caseOf("overstrike_pairs_utf8", {"-X", "utf-8"},
             kPairs + "caf\xC3\xA9\b\xC3\xA9 \xD0\x96\b\xD0\x96_\b\xD0\x96 "
                      "\xE2\x94\x80\b\xE2\x94\x80\n"),
      caseOf("overstrike_pairs_pdf", {"-X", "utf-8", "-O", "pdf"},
             kPairs + "\xD0\x96\b\xD0\x96_\b\xD0\x96\n"),
      // A pair is one column: a tab after it stops where it would after
      // plain text; cutting and wrapping count it once; so does -N.
      caseOf("overstrike_tab_column", {"-X", "ascii"}, kTabs),
      caseOf("overstrike_cut", {"-X", "ascii", "-W"}, longBoldLine()),
      caseOf("overstrike_wrapped", {"-X", "ascii", "-w"}, longBoldLine()),
      caseOf("overstrike_numbered", {"-X", "ascii", "-N"}, kTabs),
      // Every page that shows a styled run defines what it needs itself.
      caseOf("overstrike_pages_stand_alone", {"-X", "latin1", "-L", "1"},
             "B\bBo\bol\bld\bd\nplain\n_\bu\n"),
      // The line and paragraph separators end lines under UTF-8 only.
      caseOf("line_separators_utf8", {"-X", "utf-8", "-N"}, kSeparators),
      caseOf("line_separators_latin1", {"-X", "latin1", "-N"}, kSeparators),
  };
}

}  // namespace e2e
