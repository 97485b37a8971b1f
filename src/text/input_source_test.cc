#include "text/input_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

namespace quillpage {
namespace {

std::vector<std::string> readLines(InputSource& in, size_t limit) {
  std::vector<std::string> result;
  std::vector<char> line(limit);
  while (size_t n = in.readLine(line.data(), limit)) result.emplace_back(line.data(), n);
  return result;
}

using Lines = std::vector<std::string>;

TEST(InputSource, TextModeLines) {
  struct {
    std::string input;
    size_t limit;
    Lines expected;
  } cases[] = {
      {"a\nb\n", 100, {"a\n", "b\n"}},
      {"a\r\nb", 100, {"a\n", "b"}},
      {"a\rb\r", 100, {"a\rb\r"}},
      {"a\r\r\n", 100, {"a\r\n"}},
      {"ab\x1a" "cd\n", 100, {"ab"}},
      {"abcdef\n", 4, {"abcd", "ef\n"}},
      {"abc\r\n", 4, {"abc\n"}},
      {"", 100, {}},
  };
  for (const auto& c : cases) {
    InputSource in(c.input);
    EXPECT_EQ(readLines(in, c.limit), c.expected) << c.input;
  }
}

TEST(InputSource, PeekConsumesNothing) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "%!x\n", 4), 4);
  close(fds[1]);
  InputSource in(fds[0], true);
  char start[2];
  EXPECT_EQ(in.peek(start, 2), 2u);
  EXPECT_EQ(std::string(start, 2), "%!");
  char raw[16];
  EXPECT_EQ(in.readRaw(raw, sizeof raw), 4u);
  EXPECT_EQ(std::string(raw, 4), "%!x\n");
  EXPECT_EQ(in.readRaw(raw, sizeof raw), 0u);
  EXPECT_EQ(in.error(), 0);
}

TEST(InputSource, ReadErrorIsKept) {
  InputSource in(-1, false);
  char line[8];
  EXPECT_EQ(in.readLine(line, sizeof line), 0u);
  EXPECT_NE(in.error(), 0);
}

}  // namespace
}  // namespace quillpage
