// Whatever a user feeds it, the program ends with either a complete document
// that Ghostscript renders or a clear message and its documented status;
// never a crash.
#include <gtest/gtest.h>

#include <cstdint>

#include "consumers.h"
#include "e2e_harness.h"

namespace {

std::string repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Lines of every length from 0 to 399 after the indent, made only of the
// characters a string literal escapes: each takes the whole room reserved
// for it, and an indent gives its continuation pieces a count of blanks.
std::string linesOfEscapes(const std::string& indent = "") {
  const char escaped[] = {'(', ')', '\\'};
  std::string text;
  for (size_t length = 0; length < 400; ++length) {
    text += indent;
    for (size_t i = 0; i < length; ++i) text += escaped[(i * 7 + length) % 3];
    text += '\n';
  }
  return text;
}

struct HostileInput {
  std::string name;
  std::string content;
  std::vector<std::string> options = {};
};

TEST(HostileInput, RendersACompleteDocument) {
  const HostileInput cases[] = {
      {"random binary", consumers::randomBytes(200000, 1)},
      {"random binary numbered two columns", consumers::randomBytes(200000, 2), {"-N", "-2", "-r", "-t3"}},
      {"random binary cut", consumers::randomBytes(200000, 3), {"-W", "-G", "-S", "X"}},
      {"50 MB without a line end", std::string(50000000, 'x')},
      {"only form feeds", repeated("\f\n", 5000) + std::string(5000, '\f')},
      {"only NUL bytes", std::string(100000, '\0')},
      {"only carriage returns", std::string(100000, '\r')},
      {"only tabs", std::string(100000, '\t'), {"-t", "20"}},
      {"lines of the widest tabs", repeated(std::string(8191, '\t') + "\n", 3), {"-W", "-t", "32767"}},
      {"text then form feeds", "a\n" + repeated("\f\n", 100000), {"-2"}},
      {"lines of escapes", linesOfEscapes()},
      {"lines of escapes numbered two columns", linesOfEscapes(), {"-N", "-2", "-r"}},
      {"lines of escapes cut small", linesOfEscapes(), {"-W", "-r", "-f", "Courier5"}},
      {"lines of escapes after a wide tab", linesOfEscapes("\t"),
       {"-2", "-r", "-f", "Courier5", "-t", "150"}},
  };
  for (const HostileInput& c : cases) {
    e2e::Case run{"hostile", c.options, {}, e2e::kNoInput, {{"input.bin", c.content}}};
    run.args.insert(run.args.end(), {"-p", "-", "input.bin"});
    e2e::Outcome o = e2e::runCase(run);
    EXPECT_EQ(o.status, 0) << c.name;
    EXPECT_EQ(o.err, "") << c.name;
    EXPECT_EQ(consumers::renderProblems(o.out), "") << c.name;
  }
}

TEST(HostileInput, TenThousandFileArguments) {
  e2e::Case run{"many files", {"-p", "-"}, {}};
  for (int i = 0; i < 10000; ++i) run.args.push_back(i % 1000 == 999 ? "missing.txt" : "b.txt");
  e2e::Outcome o = e2e::runCase(run);
  EXPECT_EQ(o.status, 1);  // ten could not be read; the others are all there
  EXPECT_EQ(o.err, repeated("missing.txt: No such file or directory\n", 10));
  EXPECT_EQ(consumers::trailerPageCount(o.out), 9990);
  EXPECT_EQ(consumers::renderProblems(o.out), "");
}

TEST(HostileInput, ClosedPipeEndsTheRun) {
  e2e::Case run{"closed pipe", {"-p", "-", "big.txt"}, {}, e2e::kNoInput,
                {{"big.txt", repeated("some text for a pipe nobody reads\n", 100000)}}};
  run.stdoutClosedPipe = true;
  e2e::Outcome o = e2e::runCase(run);
  // Killed by SIGPIPE, as Unix filters are.
  EXPECT_EQ(o.status, 128 + 13);
}

// Standard output left non-blocking by another program, read more slowly
// than it is written: every write that finds the pipe full waits for it.
TEST(HostileInput, NonBlockingOutputIsWaitedFor) {
  e2e::Case run{"slow pipe", {"-p", "-", "big.txt"}, {}, e2e::kNoInput,
                {{"big.txt", repeated("text for a pipe that is read slowly\n", 6000)}}};
  run.stdoutSlowPipe = true;
  e2e::Outcome o = e2e::runCase(run);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(consumers::trailerPageCount(o.out), 87);
  EXPECT_EQ(consumers::renderProblems(o.out), "");
}

TEST(HostileInput, HugeOptionValues) {
  const std::string huge(100000, 'v');
  struct {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string inDocument;
    bool renders = true;  // a PostScript name is limited in length; a string is not
  } cases[] = {
      // Shortened from the left to the room each has on the page.
      {{"-b", huge}, 0, "", "pop pop (..." + std::string(87, 'v') + ") show"},
      {{"-S", huge}, 0, "", "/ClassString (..." + std::string(68, 'v') + ") def"},
      {{"-i", huge}, 0, "", "(1) (..." + std::string(42, 'v') + ") StartPage"},
      {{"-G", "-b", huge}, 0, "", " moveto (..." + std::string(54, 'v') + ") Centre show"},
      {{"-F", huge}, 1, "quillpage: title font " + huge + " not usable: name is longer than 127 characters\n", ""},
      {{"-T", huge}, 1, "quillpage: paper type " + huge + " not known\n", ""},
      {{"-f", huge}, 1, "quillpage: can only use Courier - sorry!!\n", ""},
      {{"-f", "Courier" + std::string(100000, '9')}, 1, "", ""},
  };
  for (auto& c : cases) {
    e2e::Case run{"huge", c.args, {}};
    run.args.insert(run.args.end(), {"-p", "-", "notes.txt"});
    e2e::Outcome o = e2e::runCase(run);
    std::string label = c.args[0];
    EXPECT_EQ(o.status, c.status) << label;
    if (!c.err.empty()) {
      EXPECT_EQ(o.err, c.err) << label;
    }
    EXPECT_NE(o.out.find(c.inDocument), std::string::npos) << label;
    if (c.status == 0 && c.renders) {
      EXPECT_EQ(consumers::renderProblems(o.out), "") << label;
    }
  }
  e2e::Outcome printer = e2e::runCase({"huge printer", {"-P", huge, "notes.txt"}, {}});
  EXPECT_EQ(printer.status, 1);
  EXPECT_EQ(printer.err, huge + ": File name too long\n");
}

}  // namespace
