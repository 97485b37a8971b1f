#include "core/byte_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillpage {
namespace {

// Every kernel this machine runs, the portable one first.
std::vector<const ByteKernels*> everyKernel() {
  std::vector<const ByteKernels*> kernels;
  for (const char* name : {"portable", "sse2", "avx2"}) {
    if (const ByteKernels* k = kernelsNamed(name)) kernels.push_back(k);
  }
  return kernels;
}

// The plain definitions the kernels must agree with.
std::vector<uint64_t> referenceClassify(const std::string& text, bool highSpecial) {
  std::vector<uint64_t> bits((text.size() + 63) / 64);
  for (size_t i = 0; i < text.size(); ++i) {
    if (isSpecialByte(static_cast<unsigned char>(text[i]), highSpecial)) {
      bits[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
  return bits;
}

std::string referenceEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// Texts of up to 100 bytes with one byte of interest at every offset, on a
// background of letters or of bytes to escape, so each byte of interest
// meets every position of a 64-byte block and the edges of every step.
std::vector<std::string> probeTexts() {
  const std::string interesting = std::string("\n\t\r\f\x1a\x7f\x80\xff(\\)") + '\0';
  std::vector<std::string> texts;
  for (size_t length : {0, 1, 7, 8, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 130}) {
    for (char background : {'a', '(', ' '}) {
      std::string plain(length, background);
      texts.push_back(plain);
      for (size_t at = 0; at < length; ++at) {
        for (char c : interesting) {
          std::string t = plain;
          t[at] = c;
          texts.push_back(t);
          if (at + 3 < length) {  // a second one behind the first
            t[at + 3] = '\n';
            texts.push_back(t);
          }
        }
      }
    }
  }
  return texts;
}

// The text with the over-read room behind it, filled with bytes a kernel
// must not take for part of the text.
std::string padded(const std::string& text) {
  std::string room;
  for (size_t i = 0; i < kKernelOverRead; ++i) room += "(\n\\\x01"[i % 4];
  return text + room;
}

TEST(ByteKernels, ClassifyMarksEverySpecialByte) {
  for (const ByteKernels* k : everyKernel()) {
    for (const std::string& text : probeTexts()) {
      for (bool high : {false, true}) {
        std::string bytes = padded(text);
        std::vector<uint64_t> bits((text.size() + 63) / 64, 0x5555);
        k->classify(bytes.data(), text.size(), high, bits.data());
        ASSERT_EQ(bits, referenceClassify(text, high))
            << k->name << " " << testing::PrintToString(text);
      }
    }
  }
}

TEST(ByteKernels, EscapeCopyPutsABackslashBeforeParenthesesAndBackslashes) {
  for (const ByteKernels* k : everyKernel()) {
    for (const std::string& text : probeTexts()) {
      // Exactly the room the kernel asks for, so a sanitizer sees a store past it.
      std::vector<char> out(2 * text.size() + kEscapeSlack, '#');
      std::string bytes = padded(text);
      char* end = k->escapeCopy(out.data(), bytes.data(), text.size());
      ASSERT_EQ(std::string(out.data(), end), referenceEscape(text))
          << k->name << " " << testing::PrintToString(text);
    }
  }
}

size_t referenceBlankPair(const std::string& text) {
  size_t at = text.find("  ");
  return at == std::string::npos ? text.size() : at;
}

// Blanks alone and in pairs at every offset, on letters or on blanks cut
// at every length, with blanks in the over-read room too: a pair that the
// end cuts is none.
TEST(ByteKernels, BlankPairFindsTheFirstTwoBlanksInARow) {
  std::vector<std::string> texts;
  for (size_t length = 0; length <= 70; ++length) {
    texts.emplace_back(length, ' ');
    for (size_t at = 0; at < length; ++at) {
      std::string t(length, 'a');
      t[at] = ' ';
      texts.push_back(t);
      if (at + 1 < length) t[at + 1] = ' ';
      texts.push_back(t);
      t[0] = ' ';
      texts.push_back(t);
    }
  }
  for (const ByteKernels* k : everyKernel()) {
    for (const std::string& text : texts) {
      for (char room : {'a', ' '}) {
        std::string bytes = text + std::string(kKernelOverRead, room);
        ASSERT_EQ(k->blankPair(bytes.data(), text.size()), referenceBlankPair(text))
            << k->name << " " << testing::PrintToString(text) << " room of " << room;
      }
    }
  }
}

TEST(ByteKernels, TheBestKernelIsOneOfThem) {
  EXPECT_NE(kernelsNamed(bestKernels().name), nullptr);
  EXPECT_EQ(kernelsNamed("neon"), nullptr);
  EXPECT_STREQ(portableKernels().name, "portable");
}

}  // namespace
}  // namespace quillpage
