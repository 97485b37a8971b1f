#include "core/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace quillpage {
namespace {

// What a descriptor stream wrote into a pipe, read back once it is closed.
std::string drain(int fd) {
  std::string text;
  char block[256];
  while (ssize_t n = ::read(fd, block, sizeof block)) {
    if (n < 0) break;
    text.append(block, static_cast<size_t>(n));
  }
  return text;
}

TEST(DescriptorTextStream, WritesEveryPieceInOrder) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  {
    DescriptorTextStream stream(ends[1]);
    stream << "qp" << ':' << ' ' << std::string("a line") << "" << '\n';
    EXPECT_TRUE(stream);
    EXPECT_EQ(stream.error(), 0);
  }
  ::close(ends[1]);
  EXPECT_EQ(drain(ends[0]), "qp: a line\n");
  ::close(ends[0]);
}

TEST(DescriptorTextStream, AFailedWriteIsKept) {
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  DescriptorTextStream stream(full);
  stream << "lost";
  EXPECT_FALSE(stream);
  EXPECT_EQ(stream.error(), ENOSPC);
  ::close(full);  // a later write would now fail with EBADF: it is not tried
  stream << "also lost";
  EXPECT_EQ(stream.error(), ENOSPC);
}

TEST(StringTextStream, KeepsWhatWasWrittenUntilToldToFail) {
  StringTextStream stream;
  stream << "usage: " << std::string_view("qp") << '\n';
  EXPECT_TRUE(stream);
  stream.failWith(EPIPE);
  stream << "lost";
  EXPECT_FALSE(stream);
  EXPECT_EQ(stream.error(), EPIPE);
  EXPECT_EQ(stream.str(), "usage: qp\n");
}

}  // namespace
}  // namespace quillpage
