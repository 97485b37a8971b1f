// The end-to-end cases of one topic: what the text of an input becomes in the document.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include <cstdio>

#include "e2e_harness.h"

namespace e2e {

namespace {

const std::vector<std::string> kGuest = {"LOGNAME=guest"};

// "w0001 w0002 ...": a long line in which every place can be told apart.
std::string numberedWords(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "w%04d ", i);
    text += word;
  }
  return text;
}

// A NUL and byte 26 inside lines, a run of 26s and line ends that text
// follows, then the padding of 26s and line ends that ends the input.
const std::string kControls =
    std::string("abc\0def\n", 8) + "keep\n\x1ashown\n\x1a\r\n\x1a\nafter\n\x1a\x1a\r\n\x1a";

}  // namespace

std::vector<Case> textCases() {
  return {
      {.name = "text_nul_and_26_are_characters", .args = {"-p", "-", "controls.txt"},
       .env = kGuest, .setup = {file("controls.txt", kControls)}},
      {.name = "text_nul_and_26_in_a_pdf", .args = {"-O", "pdf", "-p", "-", "controls.txt"},
       .env = kGuest, .setup = {file("controls.txt", kControls)}},
      // Lines longer than a read (8,183 characters with numbers) are one
      // line each: numbered once and wrapped on, or cut once.
      {.name = "text_long_line_numbered", .args = {"-N", "-p", "-", "long.txt"}, .env = kGuest,
       .extraFiles = {{"long.txt", numberedWords(1500) + "\nsecond\n"}}},
      {.name = "text_long_line_cut_once", .args = {"-N", "-W", "-p", "-", "long.txt"},
       .env = kGuest, .extraFiles = {{"long.txt", numberedWords(3400) + "\nsecond\n"}}},
  };
}

}  // namespace e2e
