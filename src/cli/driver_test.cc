/*
 * Checks the driver's small helpers directly, then calls run with whole command lines. The run
 * cases use an empty environment and string streams, so neither the user's variables nor a
 * terminal affects them. Each compares the exit status and the exact text on the error stream,
 * which also pins the order in which faults are detected.
 */
#include "cli/driver.h"

#include <gtest/gtest.h>

#include "core/text_stream.h"
#include "core/version.h"

namespace quillpage {
namespace {

// Backslashes and colons are ordinary characters, so a DOS path comes back whole, and a trailing
// slash leaves an empty name.
TEST(ProgramNameFrom, OnlySlashSeparates) {
  EXPECT_EQ(programNameFrom("quillpage"), "quillpage");
  EXPECT_EQ(programNameFrom("/usr/bin/quillpage"), "quillpage");
  EXPECT_EQ(programNameFrom("C:\\os2\\quillpage.exe"), "C:\\os2\\quillpage.exe");
  EXPECT_EQ(programNameFrom("a:b/c"), "c");
  EXPECT_EQ(programNameFrom("dir/"), "");
}

// 3000 bytes make five blocks of 512 and a last one of 440, so a short final block is covered.
// Steps of 7 run through all 256 byte values, NUL included.
TEST(CopyThrough, CopiesEveryByte) {
  std::string input;
  for (int i = 0; i < 3000; ++i) input += static_cast<char>(i * 7);
  InputSource in(input);
  std::string copied;
  OutputSink out(&copied);
  EXPECT_TRUE(copyThrough(in, out));
  out.flush();
  EXPECT_EQ(copied, input);
}

// An empty name drops the "name: " prefix too, leaving the system text alone.
TEST(ReportSystemError, NameAndSystemText) {
  StringTextStream err;
  reportSystemError(err, "missing.txt", ENOENT);
  reportSystemError(err, "", EACCES);
  EXPECT_EQ(err.str(), "missing.txt: No such file or directory\nPermission denied\n");
}

TEST(Run, FailuresBecomeStatuses) {
  struct {
    std::vector<const char*> argv;
    int status;
    std::string err;
  } cases[] = {
      {{"qp", "-V"}, 0, std::string(versionText) + "\n"},
      {{"qp", "-p", "/nonexistent-dir/x.ps"}, 1, "/nonexistent-dir/x.ps: No such file or directory\n"},
      // No file has the empty name: refused before any input is read.
      {{"qp", "-p", "", "/nonexistent-file"}, 1, ": No such file or directory\n"},
      {{"qp", "-P", "", "/nonexistent-file"}, 1, ": No such file or directory\n"},
      {{"qp", "-p", "/dev/null", "-T", "b5"}, 1, "qp: paper type b5 not known\n"},
      {{"qp", "-p", "/dev/null", "-fTimes10"}, 1, "qp: can only use Courier - sorry!!\n"},
      {{"qp", "-p", "/dev/null", "/nonexistent-file", "/dev/null"}, 1,
       "/nonexistent-file: No such file or directory\n"},
      // The format is settled before the output is opened.
      {{"qp", "-O", "tiff", "-p", "/nonexistent-dir/x.pdf"}, 1,
       "qp: unknown output format tiff (use pdf or ps)\n"},
      {{"qp", "-Z", "-p", "/nonexistent-dir/x.PDF"}, 1,
       "qp: -Z copies PostScript through and cannot make a PDF\n"},
      {{"qp", "-Z", "-O", "pdf", "-p", "-"}, 1,
       "qp: -Z copies PostScript through and cannot make a PDF\n"},
      {{"qp", "-O", "ps", "-Z", "-p", "/nonexistent-dir/x.pdf"}, 1,
       "/nonexistent-dir/x.pdf: No such file or directory\n"},
      {{"qp", "-O", "Pdf", "-p", "/dev/null", "-FHelvetica10"}, 1,
       "qp: font Helvetica cannot be written into a PDF (use Courier, Courier-Bold, "
       "Courier-Oblique, Courier-BoldOblique, Helvetica-Bold, Times-Roman or Times-Bold)\n"},
  };
  for (const auto& c : cases) {
    // Fresh streams for each case keep one run's messages out of the next comparison.
    StringTextStream out, err;
    Environment env;
    EXPECT_EQ(run(static_cast<int>(c.argv.size()), c.argv.data(), env, out, err), c.status)
        << c.argv[1];
    EXPECT_EQ(err.str(), c.err) << c.argv[1];
  }
}

}  // namespace
}  // namespace quillpage
