#include "postscript/output_sink.h"

#include <gtest/gtest.h>

#include <cstring>

namespace quillpage {
namespace {

// A run may fill its reservation exactly; one byte more is a fault in the
// caller's arithmetic, caught unless NDEBUG is defined.
TEST(OutputSink, CommitPastTheReservationAborts) {
  std::string text;
  OutputSink out(&text);
  char* p = out.reserve(4);
  std::memcpy(p, "abcd", 4);
  out.commit(p + 4);
  out.flush();
  EXPECT_EQ(text, "abcd");
#ifdef NDEBUG
  GTEST_SKIP() << "the check is left out of release builds";
#else
  auto overrun = [] {
    std::string ignored;
    OutputSink sink(&ignored);
    char* q = sink.reserve(4);
    std::memset(q, 'x', 5);
    sink.commit(q + 5);
  };
  EXPECT_DEATH(overrun(), "OutputSink::commit: the run ended 1 bytes past its reservation");
#endif
}

}  // namespace
}  // namespace quillpage
