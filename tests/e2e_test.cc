// Every end-to-end case against its expected outcome in golden/NAME.txt.
// After a deliberate change, QUILLPAGE_REGENERATE=1 rewrites the expected
// files; review the diff before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "consumers.h"
#include "e2e_harness.h"
#include "pdf_consumers.h"

namespace fs = std::filesystem;

namespace {

fs::path goldenPath(const e2e::Case& c) {
  return fs::path(QUILLPAGE_TESTS_DIR) / "golden" / (c.name + ".txt");
}

// Every document a case leaves, on standard output or in a file, must also
// render in Ghostscript with the pages its trailer announces; a PDF must
// pass qpdf --check.
void expectDocumentsRender(const e2e::Outcome& outcome) {
  std::vector<std::pair<std::string, std::string>> documents = outcome.files;
  documents.emplace_back("standard output", outcome.out);
  for (const auto& [name, bytes] : documents) {
    if (bytes.rfind("%PDF-", 0) == 0) {
      EXPECT_EQ(pdfconsumers::pdfProblems(bytes), "") << name;
    }
    if (bytes.rfind("%!", 0) != 0) continue;
    EXPECT_EQ(consumers::renderProblems(bytes), "") << name;
  }
}

class EndToEnd : public testing::TestWithParam<e2e::Case> {};

TEST_P(EndToEnd, MatchesExpectedOutcome) {
  const e2e::Case& c = GetParam();
  e2e::Outcome outcome = e2e::runCase(c);
  expectDocumentsRender(outcome);
  std::string actual = e2e::describe(outcome);
  fs::path golden = goldenPath(c);
  if (std::getenv("QUILLPAGE_REGENERATE") != nullptr) {
    std::ofstream(golden, std::ios::binary) << actual;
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

TEST(EndToEndProperties, UnreadableFileIsReportedAndSkipped) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  e2e::Case c{"unreadable", {"-p", "-", "locked.txt", "b.txt"}, {}, e2e::kNoInput,
              {{"locked.txt", "secret\n"}}};
  c.lockedFiles = {"locked.txt"};
  e2e::Outcome o = e2e::runCase(c);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.err, "locked.txt: Permission denied\n");
  EXPECT_NE(o.out.find("(second file)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(e2e::allCases()),
                         [](const testing::TestParamInfo<e2e::Case>& row) {
                           return row.param.name;
                         });

}  // namespace
