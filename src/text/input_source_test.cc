#include "text/input_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace quillpage {
namespace {

using Lines = std::vector<std::string>;

Lines readLines(InputSource& in, size_t limit) {
  Lines result;
  std::vector<char> line(limit);
  while (size_t n = in.readLine(line.data(), limit)) result.emplace_back(line.data(), n);
  return result;
}

// Hands out the chunks in turn, no more than asked for at a time (the rest
// of a chunk comes with the next read), then the end, or EIO when failAtEnd.
InputSource::BlockReader chunkReader(Lines chunks, bool failAtEnd) {
  return
      [chunks = std::move(chunks), failAtEnd, next = size_t{0}](char* data, size_t size) mutable {
        if (next == chunks.size()) {
          if (!failAtEnd) return ssize_t{0};
          errno = EIO;
          return ssize_t{-1};
        }
        std::string& chunk = chunks[next];
        size_t n = std::min(size, chunk.size());
        std::memcpy(data, chunk.data(), n);
        chunk.erase(0, n);
        if (chunk.empty()) ++next;
        return static_cast<ssize_t>(n);
      };
}

// Every case is read whole and in blocks of every size up to its length, so
// a CR LF, a CR or a byte 26 falls on each block edge once, and a run of
// 26s and line ends goes on past a block.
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
      {"\r\n\r\n\r", 100, {"\n", "\n", "\r"}},
      // Byte 26 ends the text when only 26s and line ends follow it...
      {"ab\x1a", 100, {"ab"}},
      {"a\r\x1a\n", 100, {"a\r"}},
      {"ab\n\x1a\r\n\x1a\x1a\n\n", 100, {"ab\n"}},
      {"\x1a", 100, {}},
      // ...and is a character of the text anywhere else.
      {"ab\032cd\n", 100, {"ab\032cd\n"}},
      {"a\n\x1a\r\n\x1a\x1a\n\nz", 100, {"a\n", "\x1a\n", "\x1a\x1a\n", "\n", "z"}},
      {"\x1a\r", 100, {"\x1a\r"}},  // a lone CR is no line end
      {"\x1a\rb\n", 100, {"\x1a\rb\n"}},
      {"\x1a\x1a\x1a\x1a\x1ax", 4, {"\x1a\x1a\x1a\x1a", "\x1ax"}},
      {"\x1a\x1a\x1a\x1a\r\nx", 4, {"\x1a\x1a\x1a\x1a", "\n", "x"}},
      {"abcdef\n", 4, {"abcd", "ef\n"}},
      {"abc\r\n", 4, {"abc\n"}},
      {"abcd\r\nx", 4, {"abcd", "\n", "x"}},
      {"", 100, {}},
  };
  for (const auto& c : cases) {
    InputSource whole(c.input);
    EXPECT_EQ(readLines(whole, c.limit), c.expected) << c.input;
    for (size_t block = 1; block <= c.input.size(); ++block) {
      InputSource in(chunkReader({c.input}, false), block);
      EXPECT_EQ(readLines(in, c.limit), c.expected) << c.input << " in blocks of " << block;
      EXPECT_EQ(in.error(), 0);
    }
  }
}

std::string repeated(const std::string& text, size_t times) {
  std::string result;
  for (size_t i = 0; i < times; ++i) result += text;
  return result;
}

// A run of 26s and line ends over many blocks, as from a pipe: padding when
// the input ends with it, else text, line by line.
TEST(InputSource, LongRunsOf26s) {
  const std::string run = "\x1a\n\n" + repeated("\x1a\x1a\r\n", 100000) + repeated("\x1a", 100000);
  Lines text = {"a\n", "\x1a\n", "\n"};
  text.insert(text.end(), 100000, "\x1a\x1a\n");
  text.push_back(std::string(100000, '\x1a') + "z");
  struct {
    std::string input;
    Lines expected;
  } cases[] = {{"a\n" + run, {"a\n"}}, {"a\n" + run + "z", text}};
  for (const auto& c : cases) {
    InputSource in(chunkReader({c.input}, false), 4096);
    EXPECT_EQ(readLines(in, 200000), c.expected) << c.input.size();
  }
}

// A run whose line lengths change more often than is kept (4096 times) is
// taken as text at that point, the first 4096 lines and then the next; the
// rest, shorter, is padding.
TEST(InputSource, RunsTooVariedToKeepAreText) {
  std::string run;
  for (int i = 0; i < 10000; ++i) run += i % 2 == 0 ? "\x1a\n" : "\x1a\x1a\n";
  InputSource in(chunkReader({run}, false), 4096);
  EXPECT_EQ(readLines(in, 100).size(), 8192u);
}

// A read error ends the input; the line it cuts short is not returned,
// whatever was read of it, and what came before it is kept.
TEST(InputSource, ReadErrorAtABlockEdge) {
  struct {
    Lines chunks;  // then the failing read
    size_t limit;
    Lines expected;
    int error;
  } cases[] = {
      {{"ab\n"}, 100, {"ab\n"}, EIO},
      {{"ab\n", "cd"}, 100, {"ab\n"}, EIO},
      {{"ab\nc", "d"}, 100, {"ab\n"}, EIO},
      {{"ab\r"}, 100, {}, EIO},  // the CR's partner would be in the failed block
      {{"ab\r", "\n"}, 100, {"ab\n"}, EIO},
      {{"abcd"}, 4, {"abcd"}, EIO},        // a full piece is not cut short
      {{"ab\n\x1a"}, 100, {"ab\n"}, EIO},  // whether the 26 ends the text is not known
      {{"ab\x1a"}, 100, {}, EIO},
      {{"ab\x1a\n", "c"}, 100, {"ab\x1a\n"}, EIO},
      {{}, 100, {}, EIO},
  };
  for (const auto& c : cases) {
    InputSource in(chunkReader(c.chunks, true), 64);
    EXPECT_EQ(readLines(in, c.limit), c.expected) << testing::PrintToString(c.chunks);
    EXPECT_EQ(in.error(), c.error) << testing::PrintToString(c.chunks);
  }
}

// Short reads, as from a pipe: the peeked bytes come back to the reader.
TEST(InputSource, PeekGathersShortReads) {
  InputSource in(chunkReader({"%", "x\r", "\nrest"}, false), 4);
  char start[3];
  EXPECT_EQ(in.peek(start, 3), 3u);
  EXPECT_EQ(std::string(start, 3), "%x\r");
  EXPECT_EQ(readLines(in, 100), (Lines{"%x\n", "rest"}));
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

namespace quillpage {
namespace {

TEST(InputSource, TheFirstLineBeyondAsciiTellsUtf8) {
  struct {
    std::string input;
    bool utf8;
  } cases[] = {
      {"plain\nascii\n", false},
      {"caf\xC3\xA9\n", true},
      {"caf\xE9 au lait\n", false},        // Windows-1252
      {"caf\xC3\xA9 \xE9\n", false},         // UTF-8 and Windows-1252 on one line
      {"plain\ncaf\xE9\n\xC3\xA9\n", false},  // the first line beyond ASCII decides
      {"\xC0\xA9 \xED\xA0\x80\n", false},  // an overlong form, a surrogate
      {"cut \xE2\x82", false},            // a sequence the end cuts
      {"\xE2\x82\xAC\n", true},
      {"x\n\xF0\x9F\x98\x80\n", true},
  };
  for (const auto& c : cases) {
    InputSource in{std::string(c.input)};
    in.watchForUtf8();
    Lines lines = readLines(in, 8191);
    EXPECT_EQ(in.sawUtf8(), c.utf8) << c.input;
  }
  InputSource unwatched{std::string("caf\xC3\xA9\n")};
  readLines(unwatched, 8191);
  EXPECT_FALSE(unwatched.sawUtf8());
}

// While it watches, the fast path leaves a line with a byte of 0x80 and up
// to readLine, which sees it.
TEST(InputSource, TheFastPathLeavesHighBytesToTheWatch) {
  std::string text;
  for (int i = 0; i < 50; ++i) text += "line " + std::to_string(i) + "\n";
  text += "caf\xC3\xA9\n";
  InputSource in{std::string(text)};
  in.watchForUtf8();
  PlainLines lines = in.plainLines(8191, portableKernels(), false);
  PlainLine line;
  int plain = 0;
  while (lines.next(line)) {
    lines.take(line);
    ++plain;
  }
  in.resume(lines);
  EXPECT_EQ(plain, 50);
  EXPECT_FALSE(in.sawUtf8());
  EXPECT_EQ(readLines(in, 8191), Lines{"caf\xC3\xA9\n"});
  EXPECT_TRUE(in.sawUtf8());
}

}  // namespace
}  // namespace quillpage

namespace quillpage {
namespace {

// The inputs of a run hand one set of buffers on: the second input reads
// through the memory the first one made, and hands it back.
TEST(InputSource, InputsOfARunShareTheirBuffers) {
  InputBuffers buffers;
  const char* first = nullptr;
  for (const char* text : {"first input\n", "second\n"}) {
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_EQ(::write(pipe[1], text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
    ::close(pipe[1]);
    {
      InputSource in(pipe[0], true, &buffers);
      EXPECT_EQ(readLines(in, 8191), Lines{text});
      PlainLines lines = in.plainLines(8191, portableKernels(), false);
      in.resume(lines);
    }
    ASSERT_FALSE(buffers.bytes.empty());
    if (first == nullptr) first = buffers.bytes.data();
    EXPECT_EQ(buffers.bytes.data(), first);
  }
}

}  // namespace
}  // namespace quillpage
