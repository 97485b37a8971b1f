#include "cli/options.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "core/job_end.h"
#include "core/text_stream.h"
#include "core/version.h"

namespace quillpage {
namespace {

struct Scan {
  StringTextStream out, err;
  Job job{"qp", out, err, {}};
  int count = 0;
  int position = 0;             // index of the word the scan stopped at
  std::optional<JobEnd> ended;  // the end the scan threw, if any

  // Scans word 0 ("qp") followed by the given words.
  Scan& run(std::vector<std::string> words) {
    words.insert(words.begin(), "qp");
    std::vector<const char*> vector;
    for (const std::string& w : words) vector.push_back(w.c_str());
    count = static_cast<int>(vector.size());
    const char* const* at = vector.data();
    try {
      parseOptions(job, count, at);
    } catch (const JobEnd& end) {
      ended = end;
    }
    position = static_cast<int>(at - vector.data());
    return *this;
  }
  // Everything the scan said: its warnings and the message of its end.
  std::string said() const { return err.str() + (ended ? ended->diagnostic : ""); }
};

// A number outside 16 bits is none, however many digits it has: it never
// wraps into another number.
TEST(ReadOptionNumber, SixteenBitsOrNoneAndTheRestIgnored) {
  const std::optional<int16_t> none;
  struct {
    const char* text;
    std::optional<int16_t> expected;
  } cases[] = {
      {"5", 5},           {"+5", 5},           {" \t5", 5},        {"3x", 3},
      {"x", 0},           {"", 0},             {"-4", -4},          {"- 5", 0},
      {"-0", 0},          {"32767", 32767},    {"+32767", 32767},   {"-32768", -32768},
      {"0000000000000000000007", 7},           {"32768", none},     {"-32769", none},
      {"65537", none},    {"40000", none},     {"70000x", none},    {"65544", none},
      {"4294967301", none},                    {"-4294967295", none},
  };
  for (const auto& c : cases) EXPECT_EQ(readOptionNumber(c.text), c.expected) << c.text;
}

TEST(ParseOptions, ValueInTheSameWordOrTheNext) {
  Scan a, b;
  a.run({"-fCourier12", "-#2"});
  b.run({"-f", "Courier12", "-#", "2"});
  EXPECT_EQ(a.job.settings.bodyFont, "Courier12");
  EXPECT_EQ(b.job.settings.bodyFont, "Courier12");
  EXPECT_EQ(a.job.settings.copies, 2);
  EXPECT_EQ(b.job.settings.copies, 2);
}

TEST(ParseOptions, NextWordIsAValueWhateverItsFirstCharacter) {
  Scan s;
  s.run({"-f", "-r"});
  EXPECT_EQ(s.job.settings.bodyFont, "-r");
  EXPECT_FALSE(s.job.settings.rotated);
  EXPECT_EQ(Scan().run({"-fr"}).job.settings.bodyFont, "r");
}

TEST(ParseOptions, FlagsShareAWordAndAValueLetterEndsIt) {
  Scan s;
  s.run({"-rG2", "-NfCourier8x", "-W"});
  EXPECT_TRUE(s.job.settings.rotated);
  EXPECT_TRUE(s.job.settings.gaudy);
  EXPECT_EQ(s.job.settings.columns, 2);
  EXPECT_TRUE(s.job.settings.lineNumbers);
  EXPECT_EQ(s.job.settings.bodyFont, "Courier8x");
  EXPECT_FALSE(s.job.settings.wrapLines);
}

TEST(ParseOptions, EveryTextLetterSetsItsField) {
  Scan s;
  s.run({"-bhead", "-Ftitle", "-fbody", "-ifile", "-Pdev", "-pout", "-Sclass", "-Tus", "x"});
  const Settings& t = s.job.settings;
  EXPECT_EQ(t.headerText, "head");
  EXPECT_EQ(t.titleFont, "title");
  EXPECT_EQ(t.bodyFont, "body");
  EXPECT_EQ(t.fileTitle, "file");
  EXPECT_EQ(t.printer, "dev");
  EXPECT_EQ(t.outputFile, "out");
  EXPECT_EQ(t.classification, "class");
  EXPECT_EQ(t.paperType, "us");
  EXPECT_EQ(s.count, 1);
  EXPECT_EQ(s.position, 9);
}

TEST(ParseOptions, FormatLetterTakesItsValueAsGiven) {
  EXPECT_EQ(Scan().run({"-Opdf"}).job.settings.outputFormat, "pdf");
  EXPECT_EQ(Scan().run({"-rO", "PS", "x"}).job.settings.outputFormat, "PS");
  EXPECT_EQ(Scan().run({"-O", "tiff"}).job.settings.outputFormat, "tiff");  // refused later
  EXPECT_FALSE(Scan().run({"-r"}).job.settings.outputFormat);
}

TEST(ParseOptions, EmptyValueIsAnEmptyText) {
  Scan s;
  s.run({"-b", ""});
  EXPECT_EQ(s.job.settings.headerText, "");
}

TEST(ParseOptions, FlagLettersAndTheirOpposites) {
  Scan s;
  s.run({"-rRGgNnWwl2BZ", "-S", "x", "-s"});
  const Settings& t = s.job.settings;
  EXPECT_FALSE(t.rotated);
  EXPECT_FALSE(t.gaudy);
  EXPECT_FALSE(t.lineNumbers);
  EXPECT_TRUE(t.wrapLines);
  EXPECT_EQ(t.linesPerColumn, 0);
  EXPECT_EQ(t.columns, 2);
  EXPECT_FALSE(t.showHeader);
  EXPECT_TRUE(t.passThrough);
  EXPECT_FALSE(t.classification.has_value());
  EXPECT_EQ(Scan().run({"-s", "-S", "x"}).job.settings.classification, "x");
  EXPECT_EQ(Scan().run({"-2", "-1"}).job.settings.columns, 1);
}

TEST(ParseOptions, NumberMessages) {
  struct {
    std::vector<std::string> words;
    const char* err;
    int16_t copies, lines, tabs;
  } cases[] = {
      {{"-#0"}, "qp: illegal number of copies specified - defaulting to one\n", 1, 0, 8},
      {{"-#abc"}, "qp: illegal number of copies specified - defaulting to one\n", 1, 0, 8},
      {{"-#", "3"}, "", 3, 0, 8},
      {{"-#32767"}, "", 32767, 0, 8},
      {{"-L0"}, "qp: ignoring illegal arguement to -L option\n", 1, 0, 8},
      {{"-L5", "-L-3"}, "qp: ignoring illegal arguement to -L option\n", 1, 0, 8},
      {{"-l"}, "", 1, 0, 8},
      {{"-t0"}, "qp: illegal tab setting 0 ignored\n", 1, 0, 8},
      {{"-t", "x"}, "qp: illegal tab setting x ignored\n", 1, 0, 8},
      {{"-t4", "-t-4"}, "qp: illegal tab setting -4 ignored\n", 1, 0, 4},
      {{"-t3x"}, "", 1, 0, 3},
      {{"-t", "+5"}, "", 1, 0, 5},
      {{"-t", "  5"}, "", 1, 0, 5},
      // Out of 16 bits: the bad number's warning and default, never a wrapped value.
      {{"-#65537"}, "qp: illegal number of copies specified - defaulting to one\n", 1, 0, 8},
      {{"-#2", "-#", "70000"}, "qp: illegal number of copies specified - defaulting to one\n", 1, 0,
       8},
      {{"-#-32769"}, "qp: illegal number of copies specified - defaulting to one\n", 1, 0, 8},
      {{"-L5", "-L70000"}, "qp: ignoring illegal arguement to -L option\n", 1, 0, 8},
      {{"-L", "-65535"}, "qp: ignoring illegal arguement to -L option\n", 1, 0, 8},
      {{"-t4", "-t65544"}, "qp: illegal tab setting 65544 ignored\n", 1, 0, 4},
      {{"-t", " 40000x"}, "qp: illegal tab setting  40000x ignored\n", 1, 0, 8},
  };
  for (const auto& c : cases) {
    Scan s;
    s.run(c.words);
    std::string label = c.words[0];
    EXPECT_FALSE(s.ended) << label;  // bad numbers are warnings with a default
    EXPECT_EQ(s.err.str(), c.err) << label;
    EXPECT_EQ(s.job.settings.copies, c.copies) << label;
    EXPECT_EQ(s.job.settings.linesPerColumn, c.lines) << label;
    EXPECT_EQ(s.job.settings.tabStop, c.tabs) << label;
  }
}

// A missing value and an unknown letter end the run with status 1 and one
// message, whatever words follow.
TEST(ParseOptions, UsageErrorsEndTheRun) {
  struct {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {{"-L"}, "qp: -L option requires argument\n"},  // and no word on the value
      {{"-L7", "-L"}, "qp: -L option requires argument\n"},
      {{"-rf"}, "qp: -f option requires argument\n"},
      {{"-q", "file"}, "qp: unknown option q\n"},
      {{"-qr", "-2", "file"}, "qp: unknown option q\n"},
      {{"-rq", "-h"}, "qp: unknown option q\n"},
      {{"-", "-x"}, "qp: unknown option x\n"},
      {{"--foo", "file"}, "qp: unknown option --foo\n"},
      {{"---"}, "qp: unknown option ---\n"},
      {{"--help=x"}, "qp: unknown option --help=x\n"},
      {{"-2--"}, "qp: unknown option -\n"},  // only a word's first two dashes make a long option
  };
  for (const auto& c : cases) {
    Scan s;
    s.run(c.words);
    std::string label = c.words.back();
    ASSERT_TRUE(s.ended) << label;
    EXPECT_EQ(s.ended->status, 1) << label;
    EXPECT_EQ(s.said(), c.message) << label;
    EXPECT_EQ(s.out.str(), "") << label;
  }
  for (char letter : std::string("bFfiPpST#Lt")) {
    Scan s;
    s.run({std::string("-") + letter});
    ASSERT_TRUE(s.ended) << letter;
    EXPECT_EQ(s.ended->status, 1) << letter;
    EXPECT_EQ(s.said(), std::string("qp: -") + letter + " option requires argument\n");
  }
  Scan rotated;
  rotated.run({"-rf"});
  EXPECT_TRUE(rotated.job.settings.rotated);
  EXPECT_FALSE(rotated.job.settings.bodyFont.has_value());
}

TEST(ParseOptions, CountAndPositionOnReturn) {
  struct {
    std::vector<std::string> words;
    int count, position;
  } cases[] = {
      {{}, 0, 0},           // no words at all: nothing examined
      {{"-r"}, 0, 1},       // words ran out
      {{"a", "-r"}, 2, 1},  // a and -r are file words
      {{"-", "a"}, 1, 2},   // a lone dash has no letter
      {{"", "-r"}, 2, 1},   // an empty word does not begin with '-'
      {{"-p", "out", "a", "b"}, 2, 3},
      {{"--", "-r", "a"}, 2, 2},  // "--" ends the options: -r is a file word
      {{"-2", "--"}, 0, 2},       // nothing after it
      {{"--", "--"}, 1, 2},       // a second "--" is a file word
  };
  for (const auto& c : cases) {
    Scan s;
    s.run(c.words);
    std::string label = c.words.empty() ? "(none)" : c.words[0];
    EXPECT_FALSE(s.ended) << label;
    EXPECT_EQ(s.count, c.count) << label;
    EXPECT_EQ(s.position, c.position) << label;
  }
}

TEST(ParseOptions, InformationalOptionsEndTheScan) {
  for (const char* word : {"-h", "-?", "-r?x"}) {
    Scan s;
    s.run({word, "-2"});
    ASSERT_TRUE(s.ended) << word;
    EXPECT_EQ(s.ended->status, 0) << word;
    EXPECT_EQ(s.out.str().rfind("usage: qp -?12BGghlNnRrSsVWwZ", 0), 0u) << word;
    EXPECT_EQ(s.job.settings.columns, 1) << word;
  }
  Scan help;
  help.run({"--help", "-2"});
  ASSERT_TRUE(help.ended);
  EXPECT_EQ(help.ended->status, 0);
  EXPECT_EQ(help.out.str(), helpText("qp"));
  EXPECT_EQ(help.job.settings.columns, 1);
  for (const char* word : {"-V", "--version"}) {
    Scan v;
    v.run({word, "-2"});
    ASSERT_TRUE(v.ended) << word;
    EXPECT_EQ(v.ended->status, 0) << word;
    EXPECT_EQ(v.err.str(), std::string(versionText) + "\n");
    EXPECT_EQ(v.out.str(), "");
  }
}

// The help tells of every option the usage line names, letter by letter.
TEST(Help, NamesEveryOptionOfTheUsageLine) {
  Scan usage;
  usage.run({"-h"});
  std::string line = usage.out.str();
  std::string help = helpText("qp");
  size_t letters = 0;
  for (size_t at = line.find(" -"); at != std::string::npos; at = line.find(" -", at + 1)) {
    for (size_t i = at + 2; i < line.size() && line[i] != ' '; ++i) {
      // In the first column of a line of options, or after a comma there.
      bool named = help.find(std::string("\n  -") + line[i]) != std::string::npos ||
                   help.find(std::string(", -") + line[i]) != std::string::npos;
      EXPECT_TRUE(named) << line[i];
      ++letters;
    }
  }
  EXPECT_EQ(letters, 18u + 13u);  // the flag letters and the letters with a value
  for (const char* name : {"QUILLPAGE", "PRINTER", "LC_ALL", "LOGNAME", "SOURCE_DATE_EPOCH"}) {
    EXPECT_NE(help.find(name), std::string::npos) << name;
  }
  EXPECT_EQ(help.rfind("Usage: qp [options] [file...]\n", 0), 0u);
}

// A text that cannot be written turns the informational end into a failure.
TEST(ParseOptions, InformationalTextThatCannotBeWritten) {
  Scan usage;
  usage.out.failWith(ENOSPC);
  usage.run({"-h"});
  ASSERT_TRUE(usage.ended);
  EXPECT_EQ(usage.ended->status, 1);
  EXPECT_EQ(usage.ended->diagnostic, "qp: stdout: No space left on device\n");
  Scan version;
  version.err.failWith(ENOSPC);
  version.run({"-V"});
  ASSERT_TRUE(version.ended);
  EXPECT_EQ(version.ended->status, 1);
  EXPECT_EQ(version.ended->diagnostic, "");
}

}  // namespace
}  // namespace quillpage
