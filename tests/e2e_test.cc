// Every end-to-end case against its expected outcome in golden/NAME.txt.
// After a deliberate change, QUILLPAGE_REGENERATE=1 rewrites the expected
// files whose outcome changed; review the diff before committing it. Any
// other value fails, so that a typo neither rewrites nor passes unseen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf_consumers.h"

namespace fs = std::filesystem;

namespace {

const char* const kRegenerate = "QUILLPAGE_REGENERATE";

fs::path goldenPath(const e2e::Case& c) {
  return fs::path(QUILLPAGE_TESTS_DIR) / "golden" / (c.name + ".txt");
}

// Leaves a file that already holds bytes untouched; returns whether it wrote.
bool writeIfChanged(const fs::path& path, const std::string& bytes) {
  if (fs::exists(path) && consumers::readBytes(path) == bytes) return false;
  std::ofstream(path, std::ios::binary) << bytes;
  return true;
}

// Every document a case leaves, on standard output or in a file, must also
// render in Ghostscript with the pages its trailer announces; a PDF must
// pass qpdf --check.
void expectDocumentsRender(const e2e::Outcome& outcome) {
  std::vector<std::pair<std::string, std::string>> documents = {{"standard output", outcome.out}};
  for (const e2e::FileAfter& f : outcome.files) documents.emplace_back(f.name, f.bytes);
  for (const auto& [name, bytes] : documents) {
    if (bytes.rfind("%PDF-", 0) == 0) {
      EXPECT_EQ(pdfconsumers::pdfProblems(bytes), "") << name;
    }
    if (bytes.rfind("%!", 0) != 0) continue;
    EXPECT_EQ(consumers::renderProblems(bytes), "") << name;
  }
}

class EndToEnd : public testing::TestWithParam<e2e::Case> {};

// Every document a case writes to standard output it also makes as a PDF,
// page for page, that qpdf finds no fault in (-Z, which makes no PDF, and a
// title font a PDF cannot name aside).
TEST_P(EndToEnd, MakesTheSamePagesAsAPdf) {
  e2e::Case c = GetParam();
  e2e::Outcome postscript = e2e::runCase(c);
  if (postscript.out.find("%%Creator: quillpage") == std::string::npos) return;
  c.args.insert(c.args.begin(), {"-O", "pdf"});
  e2e::Outcome pdf = e2e::runCase(c);
  for (const char* refusal : {"cannot be written into a PDF", "cannot make a PDF"}) {
    if (pdf.err.find(refusal) != std::string::npos) return;
  }
  ASSERT_EQ(pdf.status, postscript.status) << pdf.err;
  ASSERT_EQ(pdf.out.rfind("%PDF-", 0), 0u) << pdf.err;
  EXPECT_EQ(pdfconsumers::pdfProblems(pdf.out), "");
  int pages = consumers::trailerPageCount(postscript.out);
  if (pages > 0) {
    EXPECT_EQ(pdfconsumers::pdfPages(pdf.out), pages);
  }
}

TEST_P(EndToEnd, MatchesExpectedOutcome) {
  const e2e::Case& c = GetParam();
  e2e::Outcome outcome = e2e::runCase(c);
  expectDocumentsRender(outcome);
  std::string actual = e2e::describe(outcome);
  fs::path golden = goldenPath(c);
  if (const char* regenerate = std::getenv(kRegenerate)) {
    ASSERT_STREQ(regenerate, "1") << kRegenerate << " must be 1 to rewrite the expected files";
    if (writeIfChanged(golden, actual)) std::cout << "rewrote " << golden.string() << "\n";
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << "no expected outcome " << golden
                                  << "; run with QUILLPAGE_REGENERATE=1 and review it";
  EXPECT_EQ(consumers::readBytes(golden), actual) << "case " << c.name;
}

std::string fixture(const std::string& name) {
  return consumers::readBytes(fs::path(QUILLPAGE_TESTS_DIR) / "fixtures" / name);
}

TEST(EndToEndProperties, PassThroughCopiesEveryByte) {
  e2e::Outcome copied = e2e::runCase({"copy", {"-Z", "-p", "-"}, {}, "doc.ps"});
  EXPECT_EQ(copied.status, 0);
  EXPECT_EQ(copied.out, fixture("doc.ps"));
}

TEST(EndToEndProperties, GaudyWithoutHeaderChangesNothing) {
  for (const char* columns : {"-1", "-2"}) {
    e2e::Outcome plain = e2e::runCase({"plain", {"-B", columns, "-p", "-", "notes.txt"}, {}});
    e2e::Outcome gaudy =
        e2e::runCase({"gaudy", {"-G", "-B", columns, "-p", "-", "notes.txt"}, {}});
    EXPECT_EQ(plain.out, gaudy.out) << columns;
  }
}

// -X ascii is the default outside a UTF-8 locale: the same document, byte
// for byte, whatever the input's bytes and the options, with a hint for the
// input that is UTF-8; and a command-line -X wins over QUILLPAGE's.
TEST(EndToEndProperties, AsciiEncodingIsTheDefault) {
  const std::vector<std::string> optionSets[] = {
      {}, {"-r2G", "-S", "Ωμέγα"}, {"-N", "-t4", "-b", "Überblick"}, {"-W", "-i", "ж"}};
  for (const auto& options : optionSets) {
    e2e::Case plain{"plain", options, {}};
    plain.args.insert(plain.args.end(), {"-p", "-", "utf8.txt", "latin1.txt", "mixed.txt"});
    e2e::Case ascii = plain;
    ascii.args.insert(ascii.args.begin(), {"-X", "ascii"});
    e2e::Case overridden = ascii;
    overridden.env = {"QUILLPAGE=-X utf-8"};
    e2e::Outcome byDefault = e2e::runCase(plain);
    ASSERT_EQ(byDefault.status, 0);
    EXPECT_EQ(byDefault.err,
              "quillpage: utf8.txt: looks like UTF-8; use -X utf-8 to print it as written\n");
    e2e::Outcome expected = e2e::runCase(ascii);
    EXPECT_EQ(expected.err, "");
    EXPECT_EQ(byDefault.out, expected.out) << options.size();
    EXPECT_EQ(e2e::describe(e2e::runCase(overridden)), e2e::describe(expected)) << options.size();
  }
}

TEST(EndToEndProperties, UnreadableFileIsReportedAndSkipped) {
  e2e::Case c{"unreadable", {"-p", "-", "locked.txt", "b.txt"}, {}, e2e::kNoInput,
              {{"locked.txt", "secret\n"}}};
  c.lockedFiles = {"locked.txt"};
  c.unprivileged = true;  // root reads every file
  e2e::Outcome o = e2e::runCase(c);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err, "locked.txt: Permission denied\n");
  EXPECT_NE(o.out.find("(second file)"), std::string::npos);
}

TEST(ExpectedFiles, RewrittenOnlyWhenTheirBytesChange) {
  consumers::TempFile file("case.txt", "same");
  fs::path path = file.path();
  auto past = fs::last_write_time(path) - std::chrono::hours(1);
  fs::last_write_time(path, past);
  EXPECT_FALSE(writeIfChanged(path, "same"));
  EXPECT_EQ(fs::last_write_time(path), past);
  EXPECT_TRUE(writeIfChanged(path, "new"));
  EXPECT_EQ(consumers::readBytes(path), "new");
  fs::path missing = file.sibling("missing.txt");
  EXPECT_TRUE(writeIfChanged(missing, "made"));
  EXPECT_EQ(consumers::readBytes(missing), "made");
}

// This very test program, run again on one case with a value other than 1:
// it must fail and leave the expected file as it was.
TEST(ExpectedFiles, OnlyOneRegenerates) {
  fs::path golden = fs::path(QUILLPAGE_TESTS_DIR) / "golden" / "version.txt";
  auto before = fs::last_write_time(golden);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  for (const char* value : {"0", "yes", ""}) {
    consumers::CommandResult run =
        consumers::runCommand(std::string(kRegenerate) + "='" + value + "' " + self +
                              " --gtest_filter=Cases/EndToEnd.MatchesExpectedOutcome/version");
    EXPECT_NE(run.status, 0) << value;
    EXPECT_NE(run.output.find("must be 1"), std::string::npos) << value << run.output;
  }
  EXPECT_EQ(fs::last_write_time(golden), before);
}

// A mistyped fixture must not leave the program reading the runner's input.
TEST(Harness, AMissingStdinFixtureFailsTheCase) {
  try {
    e2e::runCase({"typo", {"-p", "-"}, {}, "no_such_fixture.txt"});
    ADD_FAILURE() << "the case ran";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "case typo: e2e harness child: cannot open no_such_fixture.txt: No such file or "
                 "directory\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(e2e::allCases()),
                         [](const testing::TestParamInfo<e2e::Case>& row) {
                           return row.param.name;
                         });

}  // namespace
