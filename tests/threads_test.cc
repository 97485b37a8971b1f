// The threads beside the main one (PDF pages compressed on workers, a
// file's blocks written while the next are formatted) change nothing a
// user sees: on one CPU, where the program starts none, and on all, each
// run ends with the same document, the same files, messages and status,
// also when a write fails or a signal comes in the middle of the run.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf/pdf_check_for_tests.h"

namespace {

// About 1.2 MB of lines like a program's: some 450 pages, well past the
// first streams a PDF compresses in turn and the first blocks of a file.
std::string sourceLines() {
  std::string text;
  for (int i = 0; i < 24000; ++i) {
    text += std::string(static_cast<size_t>(i % 5) * 4, ' ') + "value_" + std::to_string(i) +
            " = combine(value_" + std::to_string(i / 3) + ", \"(text)\", " +
            std::to_string(i * 7919 % 100003) + ");\n";
  }
  return text;
}

const std::string& bigInput() {
  static const std::string text = sourceLines();
  return text;
}

// The case on one CPU and on every CPU the tests may use.
std::pair<e2e::Outcome, e2e::Outcome> onOneAndAll(e2e::Case c) {
  c.extraFiles.push_back({"big.txt", bigInput()});
  c.cpus = 1;
  e2e::Outcome one = e2e::runCase(c);
  c.cpus = 0;
  return {one, e2e::runCase(c)};
}

TEST(Threads, DocumentsAreTheSameOnOneCpuAndOnAll) {
  for (const char* format : {"ps", "pdf"}) {
    for (const char* output : {"-", "out.doc"}) {
      auto [one, all] = onOneAndAll({"same", {"-O", format, "-p", output, "big.txt"}});
      EXPECT_EQ(one.status, 0) << format << " " << output;
      EXPECT_EQ(one.err, "") << format << " " << output;
      EXPECT_TRUE(e2e::describe(one) == e2e::describe(all)) << format << " " << output;
      std::string document = one.out.empty() ? one.files.back().bytes : one.out;
      EXPECT_GT(document.size(), 300000u) << format << " " << output;
      if (std::string(format) == "pdf") {
        EXPECT_EQ(quillpage::pdfcheck::documentProblem(document), "") << output;
      }
    }
  }
}

// Where the system refuses every thread, the run does the work in turn:
// the same outcome as on one CPU, where it starts none.
TEST(Threads, RefusedThreadsChangeNothing) {
  for (const char* format : {"ps", "pdf"}) {
    for (const char* output : {"-", "out.doc"}) {
      e2e::Case c{"refused", {"-O", format, "-p", output, "big.txt"}};
      c.extraFiles.push_back({"big.txt", bigInput()});
      c.cpus = 1;
      e2e::Outcome one = e2e::runCase(c);
      c.cpus = 0;
      c.env = {std::string("LD_PRELOAD=") + QUILLPAGE_REFUSED_THREADS,
               "ASAN_OPTIONS=verify_asan_link_order=0"};
      e2e::Outcome refused = e2e::runCase(c);
      EXPECT_EQ(refused.status, 0) << format << " " << output << ": " << refused.err;
      EXPECT_TRUE(e2e::describe(one) == e2e::describe(refused)) << format << " " << output;
    }
  }
}

// A failed write on the thread beside, a signal while threads run, a pipe
// nobody reads: the same outcome as in turn, and what it is.
TEST(Threads, FailuresInTheMiddleEndTheRunAsInTurn) {
  struct {
    std::string name;
    e2e::Case run;
    int status;
    std::string err;
  } cases[] = {
      // The old file stays, no temporary one is left.
      {"file size limit",
       {.name = "limit", .args = {"-p", "r.ps", "big.txt"}, .setup = {e2e::file("r.ps", "old\n")},
        .fileSizeLimit = 300000},
       1, "quillpage: r.ps: File too large\n"},
      {"file size limit, PDF",
       {.name = "limit", .args = {"-O", "pdf", "-p", "r.pdf", "big.txt"},
        .setup = {e2e::file("r.pdf", "old\n")}, .fileSizeLimit = 100000},
       1, "quillpage: r.pdf: File too large\n"},
      {"full device", {.name = "full", .args = {"-p", "/dev/full", "big.txt"}}, 1,
       "quillpage: /dev/full: No space left on device\n"},
      {"full device, PDF", {.name = "full", .args = {"-O", "pdf", "-p", "/dev/full", "big.txt"}},
       1, "quillpage: /dev/full: No space left on device\n"},
      {"closed pipe, PDF",
       {.name = "pipe", .args = {"-O", "pdf", "-p", "-", "big.txt"}, .stdoutClosedPipe = true},
       128 + SIGPIPE, ""},
      // The whole input is taken before the signal: the writer is busy.
      {"terminated",
       {.name = "term", .args = {"-p", "r.ps"}, .stdinFixture = "big.txt",
        .setup = {e2e::file("r.ps", "keep\n")}, .killSignal = SIGTERM},
       128 + SIGTERM, ""},
      {"interrupted, PDF",
       {.name = "int", .args = {"-O", "pdf", "-p", "r.pdf"}, .stdinFixture = "big.txt",
        .setup = {e2e::file("r.pdf", "keep\n")}, .killSignal = SIGINT},
       128 + SIGINT, ""},
  };
  for (const auto& c : cases) {
    auto [one, all] = onOneAndAll(c.run);
    EXPECT_EQ(one.status, c.status) << c.name;
    EXPECT_EQ(one.err, c.err) << c.name;
    EXPECT_TRUE(e2e::describe(one) == e2e::describe(all)) << c.name;
    for (const e2e::FileAfter& f : one.files) {
      if (f.name == "r.ps" || f.name == "r.pdf") {
        EXPECT_TRUE(f.bytes == "old\n" || f.bytes == "keep\n") << c.name << ": " << f.name;
      }
      EXPECT_NE(f.name.front(), '.') << c.name << ": " << f.name << " left behind";
    }
  }
}

}  // namespace
