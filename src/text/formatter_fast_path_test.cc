// The fast path against the general one: whatever the input, the options
// and the byte kernel, formatFile lays out the same pieces in the same
// slots as when every line takes the general way (no kernels), also when
// the writer takes plain lines a column at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "layout/geometry_for_tests.h"
#include "layout/page_cursor.h"
#include "layout/recording_writer_for_tests.h"
#include "text/formatter.h"

namespace quillpage {
namespace {

struct Options {
  const char* name;
  bool lineNumbers = false;
  bool wrap = true;
  int16_t tabStop = 8;
  int16_t columns = 1;
  TextEncoding encoding = TextEncoding::ascii;
  int16_t linesPerColumn = 0;
};

const Options kOptions[] = {
    {"defaults"},
    {"numbered", true},
    {"cut", false, false},
    {"numbered and cut", true, false},
    {"tab stop 3", false, true, 3},
    {"numbered, tab stop 3", true, true, 3},
    {"two columns of five lines", false, true, 8, 2, TextEncoding::ascii, 5},
    {"utf-8", false, true, 8, 1, TextEncoding::utf8},
    {"utf-8 numbered", true, true, 8, 1, TextEncoding::utf8},
    {"latin1", false, true, 8, 1, TextEncoding::latin1},
};

// Reads the input in blocks of blockSize, so lines meet block edges; a
// read after failAt bytes fails with EIO.
std::string format(const std::string& input, const Options& o, const ByteKernels* kernels,
                   size_t blockSize, size_t failAt = SIZE_MAX) {
  PageGeometry geometry = geometryForTests({.columns = o.columns,
                                            .wrap = o.wrap,
                                            .tabStop = o.tabStop,
                                            .encoding = o.encoding,
                                            .linesPerColumn = o.linesPerColumn});
  RecordingWriter writer(/*columns=*/true);
  PageCursor cursor(geometry, writer, kernels);
  InputSource in(
      [input, failAt, at = size_t{0}](char* data, size_t size) mutable -> ssize_t {
        if (at >= failAt) {
          errno = EIO;
          return -1;
        }
        size_t n = std::min({size, input.size() - at, failAt - at});
        std::memcpy(data, input.data() + at, n);
        at += n;
        return static_cast<ssize_t>(n);
      },
      blockSize);
  formatFile(in, cursor, "t", o.lineNumbers);
  cursor.endDocument();
  return writer.record;
}

// Lines with one byte of interest at every offset of a 64-byte block and
// past it, after zero to three leading tabs, lines of every length around
// the column width of 90, the numbered one of 82 and their doubles, and
// lines longer than a read. Byte 26 with only 26s and line ends after it
// ends the text, so such runs stand at the ends of inputs of their own, and
// in the middle of one, where they are text across block edges.
std::vector<std::string> probeInputs() {
  const std::vector<std::string> interesting = {
      "\t", "(",    ")",    "\\",       std::string(1, '\0'), "\r",           "\r\n",
      "\f", "\x7f", "\x80", "\xc3\xa9", "\xd0\x96",           "\xe2\x94\x80", "\xff",
      " ",  "\x01", "\x1a"};
  std::string input;
  for (int tabs = 0; tabs < 4; ++tabs) {
    for (const std::string& b : interesting) {
      for (size_t at = 0; at < 70; at += tabs == 0 ? 1 : 9) {
        std::string line(70, 'a');
        line.replace(at, 1, b);
        input += std::string(static_cast<size_t>(tabs), '\t') + line + "\n";
      }
    }
  }
  for (size_t length = 0; length < 200; ++length) {
    std::string line;
    for (size_t i = 0; i < length; ++i) line += "ab(c) d\\"[i % 8];
    input += line + "\n";
    input += "\t" + line + "\n";
    input += "    " + line.substr(0, length / 2) + "\n";
  }
  // Indentation around the 64 blanks a line end is tabled for, from spaces,
  // tabs and both, and runs of spaces that begin a wrapped line's pieces.
  for (size_t spaces : {62, 63, 64, 65, 90}) {
    input += std::string(spaces, ' ') + "x\n";
    input += "\t\t\t" + std::string(spaces - 20, ' ') + "y\n";
    input += std::string(85, 'w') + std::string(spaces + 90, ' ') + "z\n";
  }
  input +=
      std::string(8191, 'x') + "\n" + std::string(8190, 'y') + "\n" + std::string(8183, 'z') + "\n";
  input += std::string(9000, 'x') + "\t\xc3\xa9" + std::string(1, '\0') + "(\x1a)\r\n";
  for (int i = 0; i < 40; ++i) input += i % 3 == 0 ? "\x1a\x1a\r\n" : "\x1a\n";
  input += "plain after 26s\n\tand more\n";
  input += "no line end at the end";
  std::vector<std::string> inputs = {input};
  for (size_t at : {0, 5, 63, 64, 65}) {
    inputs.push_back("first line\n" + std::string(at, 'b') + "\x1a\n\x1a\x1a\r\n\x1a");
  }
  return inputs;
}

TEST(FastPath, EveryKernelWritesWhatTheGeneralWayWrites) {
  for (const std::string& input : probeInputs()) {
    for (const Options& o : kOptions) {
      for (size_t blockSize : {size_t{65536}, size_t{4096}, size_t{61}}) {
        std::string expected = format(input, o, nullptr, blockSize);
        for (const char* name : {"portable", "sse2", "avx2"}) {
          const ByteKernels* kernels = kernelsNamed(name);
          if (kernels == nullptr) continue;
          std::string actual = format(input, o, kernels, blockSize);
          ASSERT_EQ(actual.size(), expected.size())
              << o.name << ", " << name << ", blocks of " << blockSize;
          ASSERT_TRUE(actual == expected) << o.name << ", " << name << ", blocks of " << blockSize;
        }
      }
    }
  }
}

// A read that fails mid-line: the line cut short is not written, on either
// way, whatever block edge the failure falls on.
TEST(FastPath, AReadErrorEndsTheInputAsOnTheGeneralWay) {
  std::string input = "one\ntwo (2)\n\tthree\nfour is cut short\n";
  size_t cutShort = input.find("four") + 3;
  for (size_t blockSize : {size_t{4}, size_t{16}, size_t{61}}) {
    for (size_t failAt = 0; failAt <= cutShort; ++failAt) {
      std::string expected = format(input, kOptions[0], nullptr, blockSize, failAt);
      std::string actual = format(input, kOptions[0], &bestKernels(), blockSize, failAt);
      ASSERT_EQ(actual, expected) << "blocks of " << blockSize << ", failing at " << failAt;
      EXPECT_EQ(actual.find(" fo"), std::string::npos) << failAt;
    }
  }
}

}  // namespace
}  // namespace quillpage
