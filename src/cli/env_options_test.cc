/*
 * Checks how the text is cut into words and what parseEnvOptions then makes of them. The cutting
 * cases compare both words and warnings, since a quote left open changes both. The option cases
 * look at the resulting settings, or at the JobEnd thrown for bad usage.
 */
#include "cli/env_options.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/job_end.h"
#include "core/text_stream.h"

namespace quillpage {
namespace {

// Takes the text by value because cutting writes NULs into it, and copies every word out before
// that buffer goes away. The warnings are replaced, not appended, so a string reused between calls
// holds only the last call's.
std::vector<std::string> words(std::string text, std::string* warnings = nullptr) {
  StringTextStream err;
  std::vector<std::string> found;
  char* cursor = text.data();
  while (char* word = nextEnvWord(cursor, err)) found.emplace_back(word);
  if (warnings) *warnings = err.str();
  return found;
}

using Words = std::vector<std::string>;

TEST(NextEnvWord, WordRules) {
  struct {
    const char* text;
    Words expected;
  } cases[] = {
      {"", {}},
      {" \t  ", {}},
      {"-2\t   -r", {"-2", "-r"}},
      {"  -2  ", {"-2"}},
      {"-b 'my title'", {"-b", "'my title'"}},
      {"-b \"my title\"", {"-b", "\"my title\""}},
      {"-b `my title`", {"-b", "`my title`"}},
      {"-b my\\ title", {"-b", "my\\ title"}},
      {"a\\'b", {"a\\'b"}},
      {"a\\\\'b c'", {"a\\\\'b c'"}},
      {"-bx'y z'", {"-bx'y z'"}},
      {"'a b' x", {"'a b'", "x"}},
      {"a\rb\nc", {"a\rb\nc"}},
      {"title\\", {"title\\"}},
      {"\"it's\" x'", {"\"it's\" x'"}},  // both quotes open and close: no message
  };
  for (const auto& c : cases) {
    std::string warnings;
    EXPECT_EQ(words(c.text, &warnings), c.expected) << c.text;
    EXPECT_EQ(warnings, "") << c.text;
  }
}

// In the second text the apostrophe of "it's" is never closed, so the blanks after the closing
// double quote no longer separate and -2 -r join the word.
TEST(NextEnvWord, UnmatchedQuoteRunsToTheEndWithOneWarning) {
  std::string warnings;
  EXPECT_EQ(words("-b 'my title -2", &warnings), (Words{"-b", "'my title -2"}));
  EXPECT_EQ(warnings, "unmatched quote in QUILLPAGE environment variable\n");
  EXPECT_EQ(words("-b \"it's\" -2 -r", &warnings), (Words{"-b", "\"it's\" -2 -r"}));
  EXPECT_EQ(warnings, "unmatched quote in QUILLPAGE environment variable\n");
}

TEST(NextEnvWord, CutsInPlace) {
  StringTextStream err;
  std::string text = "ab cd";
  char* cursor = text.data();
  char* first = nextEnvWord(cursor, err);
  EXPECT_EQ(first, text.data());
  EXPECT_EQ(text[2], '\0');
  // Index 3 is the 'd' word's first letter 'c': the cursor has passed the blank at index 2, now a
  // NUL.
  EXPECT_EQ(cursor, text.data() + 3);
}

// All three calls share one job, so settings add up. -r follows a file word in the first text and
// "--" in the last, and must stay without effect in both. The header text keeps its apostrophes.
TEST(ParseEnvOptions, WordsAfterAFileWordAreDropped) {
  StringTextStream out, err;
  Job job{"qp", out, err, {}};
  parseEnvOptions(job, "-2 report.txt -r");
  EXPECT_EQ(job.settings.columns, 2);
  EXPECT_FALSE(job.settings.rotated);
  parseEnvOptions(job, "-b 'my title'");
  EXPECT_EQ(job.settings.headerText, "'my title'");
  parseEnvOptions(job, "-2 -- -r");
  EXPECT_FALSE(job.settings.rotated);
}

// The first text has an unknown letter, the second a -p with no word left for its value.
TEST(ParseEnvOptions, UsageErrorsEndTheRun) {
  for (const char* text : {"-q -2", "-2 -p"}) {
    StringTextStream out, err;
    Job job{"qp", out, err, {}};
    EXPECT_THROW(parseEnvOptions(job, text), JobEnd) << text;
  }
}

}  // namespace
}  // namespace quillpage
