#include "core/output_sink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace quillpage {
namespace {

// The quick path below a million, digit pairs and all, and the general one
// from a million up and below zero.
TEST(FormatDecimal, EveryPath) {
  struct {
    int64_t value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {10, "10"},
      {99, "99"},
      {100, "100"},
      {1009, "1009"},
      {78700, "78700"},
      {100000, "100000"},
      {999999, "999999"},
      {1000000, "1000000"},
      {4294967295, "4294967295"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {-1, "-1"},
      {-78700, "-78700"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    char buffer[20];
    EXPECT_EQ(std::string(buffer, formatDecimal(buffer, c.value)), c.text) << c.value;
  }
}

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
