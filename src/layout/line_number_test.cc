#include "layout/line_number.h"

#include <gtest/gtest.h>

#include <string>

namespace quillpage {
namespace {

std::string prefixOf(uint32_t number) {
  char buffer[16];
  char* start = writeLinePrefix(buffer + sizeof buffer, number);
  return std::string(start, buffer + sizeof buffer);
}

TEST(WriteLinePrefix, RightAlignedAndWidening) {
  struct {
    uint32_t number;
    const char* prefix;
  } cases[] = {{0, "      0:"},
               {1, "      1:"},
               {1000000, "1000000:"},
               {12345678, "12345678:"},
               {4294967295u, "4294967295:"}};
  for (const auto& c : cases) EXPECT_EQ(prefixOf(c.number), c.prefix);
}

// The digits counted up one by one, and made afresh after a jump, are the
// prefix without its aligning blanks, which leading counts.
TEST(LineNumberDigits, CountUpAndJumpAsThePrefixIsWritten) {
  LineNumberDigits digits;
  auto check = [&](uint32_t number) {
    char text[16];
    size_t leading = 99;
    char* end = digits.put(text, number, leading);
    ASSERT_EQ(std::string(leading, ' ') + std::string(text, end), prefixOf(number)) << number;
  };
  for (uint32_t number = 1; number <= 1100000 && !HasFailure(); ++number) check(number);
  for (uint32_t number : {9999999u, 5u, 6u, 99u, 100u, 42u, 9999998u, 9999999u}) check(number);
}

}  // namespace
}  // namespace quillpage
