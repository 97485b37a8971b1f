/*
 * Checks putLiteral in two ways: a table of chosen texts against the exact literals expected, and
 * random texts whose literals are decoded again and compared with the input. Both go through
 * literalOf, which hands the writer a buffer of literalRoom bytes and cuts it at the end returned.
 */
#include "core/literal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace quillpage {
namespace {

std::string literalOf(const std::string& text) {
  std::string out(literalRoom(text.size()), '\0');
  // For "(" the room is 4 * 1 + 2 = 6 bytes, of which the 4 written are kept.
  out.resize(static_cast<size_t>(putLiteral(out.data(), text.data(), text.size()) - out.data()));
  return out;
}

TEST(Literal, EscapesParenthesesBackslashesAndControlBytes) {
  struct {
    std::string text, literal;
  } cases[] = {
      {"", "()"},
      {"plain text, no escapes", "(plain text, no escapes)"},
      {"(", "(\\()"},
      {"a(b)c\\d\re", "(a\\(b\\)c\\\\d\\015e)"},
      {"((((((((", "(\\(\\(\\(\\(\\(\\(\\(\\()"},
      {"\r\r\r\r\r\r\r\r\r", "(\\015\\015\\015\\015\\015\\015\\015\\015\\015)"},
      {"1234567(", "(1234567\\()"},
      {"12345678\\", "(12345678\\\\)"},
      {std::string("\n\x80\xff\0)", 5), "(\\012\x80\xff\\000\\))"},
  };
  for (const auto& c : cases) EXPECT_EQ(literalOf(c.text), c.literal) << c.text;
}

// Any bytes, at any alignment, read back as they were.
TEST(Literal, EveryByteReadsBack) {
  std::mt19937 random(7);
  const char pick[] = {'(', ')', '\\', '\r', 'a', '\n', '\x80', '\0'};
  for (int round = 0; round < 2000; ++round) {
    // Lengths of 0 to 39 span up to four whole eight-byte words and tails of 0 to 7 bytes.
    std::string text(random() % 40, ' ');
    for (char& c : text) c = random() % 2 ? pick[random() % 8] : static_cast<char>(random());
    std::string literal = literalOf(text);
    ASSERT_GE(literal.size(), 2u);
    ASSERT_EQ(literal.front(), '(');
    ASSERT_EQ(literal.back(), ')');
    std::string back;
    for (size_t i = 1; i + 1 < literal.size(); ++i) {
      char c = literal[i];
      auto u = static_cast<unsigned char>(c);
      ASSERT_TRUE(u >= 0x20 && u != 0x7f) << round;  // no control byte stands raw
      ASSERT_TRUE(c != '(' && c != ')') << round;
      if (c == '\\') {
        c = literal[++i];
        if (c >= '0' && c <= '7') {  // three octal digits
          // "\015" gives 0 * 64 + 1 * 8 + 5 = 13, the carriage return.
          c = static_cast<char>((c - '0') * 64 + (literal[i + 1] - '0') * 8 +
                                (literal[i + 2] - '0'));
          i += 2;
        } else {
          ASSERT_TRUE(c == '(' || c == ')' || c == '\\') << round;
        }
      }
      back += c;
    }
    ASSERT_EQ(back, text) << round;
  }
}

}  // namespace
}  // namespace quillpage
