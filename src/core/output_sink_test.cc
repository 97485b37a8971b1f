#include "core/output_sink.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "core/job_end.h"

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

// What a document writer does to the stream: characters, texts, numbers,
// single reservations and runs of items against reserveAll's room end.
void writeLikeADocument(OutputSink& out) {
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 500; ++i) out.put(static_cast<char>('a' + i % 26));
    out.write(std::string(3000 + round * 977, 'w'));
    out.number(round * 123456789LL);
    char* p = out.reserve(40000);
    std::memset(p, 'r', 39999 - static_cast<size_t>(round));
    out.commit(p + 39999 - round);
    constexpr size_t kItem = 300;
    char* end;
    char* q = out.reserveAll(kItem, end);
    for (int item = 0; item < 700; ++item) {
      if (q > end - kItem) {
        out.commit(q);
        q = out.reserveAll(kItem, end);
      }
      size_t length = 1 + static_cast<size_t>(item * 7 + round) % kItem;
      std::memset(q, 'i', length);
      q += length;
    }
    out.commit(q);
  }
}

// Every write but the last is whole blocks, and the bytes are those a
// string would collect, written in turn or by a thread beside. A socket of
// packets keeps each write apart.
TEST(OutputSink, WritesWholeBlocksButTheLast) {
  std::string expected;
  OutputSink capture(&expected);
  writeLikeADocument(capture);
  capture.flush();
  for (bool beside : {false, true}) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair), 0);
    int room = 1 << 20;  // a packet as large as the writes beside, four blocks
    ASSERT_EQ(::setsockopt(pair[0], SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
    std::vector<size_t> writes;
    std::string received;
    std::thread reader([&] {
      std::vector<char> packet(1 << 20);
      for (ssize_t n; (n = ::read(pair[1], packet.data(), packet.size())) > 0;) {
        writes.push_back(static_cast<size_t>(n));
        received.append(packet.data(), static_cast<size_t>(n));
      }
    });
    {
      OutputSink out(pair[0], "socket", "qp", true);
      if (beside) out.writeBeside(false);
      writeLikeADocument(out);
      out.close();
    }
    reader.join();
    ::close(pair[1]);
    EXPECT_TRUE(received == expected) << beside << ": " << received.size() << " bytes against "
                                      << expected.size();
    ASSERT_GT(writes.size(), 5u);
    for (size_t i = 0; i + 1 < writes.size(); ++i) {
      ASSERT_EQ(writes[i] % kOutputBlock, 0u) << beside << ": write " << i << " of " << writes[i];
    }
  }
}

// A write that fails on the thread beside is reported as one in turn is:
// the same message, at a hand-over or at the flush, and nothing after it
// is written. /dev/full fails every write; a pipe closed at its other end
// fails once it has taken what it holds.
TEST(OutputSink, FailureBesideIsReportedAsInTurn) {
  auto failure = [](int fd, bool beside) {
    OutputSink out(fd, "out", "qp", false);
    if (beside) out.writeBeside(true);
    try {
      writeLikeADocument(out);
      out.flush();
    } catch (const JobEnd& end) {
      return std::to_string(end.status) + " " + end.diagnostic;
    }
    return std::string("no failure");
  };
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(failure(full, false), "1 qp: out: No space left on device\n");
  EXPECT_EQ(failure(full, true), "1 qp: out: No space left on device\n");
  ::close(full);
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  for (bool beside : {false, true}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    EXPECT_EQ(failure(ends[1], beside), "1 qp: out: Broken pipe\n") << beside;
    ::close(ends[1]);
  }
  ::sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace quillpage
