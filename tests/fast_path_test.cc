// The program as a whole: the document is the same whichever byte kernel
// writes it, and the same as when every line goes the general way.
#include <gtest/gtest.h>

#include <string>

#include "e2e_harness.h"

namespace {

// A megabyte or so of source-like text with everything the fast path must
// leave to the general way now and then, and the blanks a PDF marks:
// lines indented by blanks after the tabs, runs of blanks within lines
// (past 32 of them too), and runs of empty lines.
std::string sourceLikeText() {
  const std::string wide(40, ' ');
  const char* words[] = {"int",         "(x)",        "foo(bar)",
                         "\\n",         "a\\b",       "buffer[i]",
                         "{",           "}",          "printf(\"%d\\n\", x);",
                         "caf\xc3\xa9", "\xd0\x96uk", "\x01",
                         "\f",          "tab\there",  "\r",
                         "const",       "return",     "(",
                         "\\",          " ",          wide.c_str()};
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  std::string text;
  while (text.size() < 1'000'000) {
    text.append(next() % 4, '\t');
    text.append(next() % 4 == 0 ? next() % 3 : 0, ' ');
    for (uint32_t w = next() % 30; w > 0; --w) {
      text += words[next() % (sizeof words / sizeof *words)];
      text += ' ';
    }
    text += '\n';
    if (next() % 64 == 0) text.append(next() % 8, '\n');
  }
  return text;
}

TEST(FastPath, EveryKernelMakesTheSameDocument) {
  const std::string input = sourceLikeText();
  const std::vector<std::vector<std::string>> optionSets = {{},
                                                            {"-N", "-2", "-r", "-G"},
                                                            {"-W", "-t3"},
                                                            {"-X", "utf-8"},
                                                            {"-N", "-X", "utf-8"},
                                                            {"-O", "pdf"},
                                                            {"-O", "pdf", "-N", "-2", "-r", "-G"},
                                                            {"-O", "pdf", "-W", "-t3"},
                                                            {"-O", "pdf", "-N", "-X", "utf-8"}};
  for (const auto& options : optionSets) {
    std::string expected;
    for (const char* kernel : {"general", "portable", "sse2", "avx2"}) {
      e2e::Case c{"fast path",
                  options,
                  {std::string("QUILLPAGE_KERNEL=") + kernel},
                  e2e::kNoInput,
                  {{"in.txt", input}}};
      c.args.insert(c.args.end(), {"-p", "-", "in.txt"});
      e2e::Outcome o = e2e::runCase(c);
      ASSERT_EQ(o.status, 0) << kernel << " " << testing::PrintToString(options) << o.err;
      if (expected.empty()) {
        expected = o.out;
      } else {
        ASSERT_TRUE(o.out == expected) << kernel << " " << testing::PrintToString(options);
      }
    }
  }
}

}  // namespace
