// The line-number prefix "%7lu:": the number right-aligned in seven
// columns and a colon, in front of a numbered line's first piece. Numbers
// of eight digits and more widen it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quillpage {

inline constexpr size_t kNumberColumns = 7;
inline constexpr size_t kLinePrefixLength = kNumberColumns + 1;

// Writes the prefix so that it ends just before end; returns its first
// character.
char* writeLinePrefix(char* end, uint32_t number);

// The digits and the colon of the prefix, without the blanks that align
// it, which *leading counts: the form that writers put after a blank
// count of their own. Numbers count up one by one down a file, so the
// digits are kept and the next made by adding one to them rather than by
// division. REQUIRES: number below 10,000,000.
class LineNumberDigits {
 public:
  // Stores eight bytes at p; returns the end of the digits and the colon.
  char* put(char* p, uint32_t number, size_t& leading) {
    if (number == value_ + 1 && length_ > 0) [[likely]] {
      countUp();
    } else {
      make(number);
    }
    value_ = number;
    digits_[length_] = ':';
    std::memcpy(p, digits_.data(), digits_.size());
    leading = kNumberColumns - length_;
    return p + length_ + 1;
  }

 private:
  void countUp() {
    size_t at = length_;
    while (at > 0 && digits_[at - 1] == '9') digits_[--at] = '0';
    if (at > 0) {
      ++digits_[at - 1];
    } else {  // 9, 99, ... became 10, 100, ...
      digits_[length_++] = '0';
      digits_[0] = '1';
    }
  }
  void make(uint32_t number);

  uint32_t value_ = 0;
  std::array<char, 8> digits_{};
  size_t length_ = 0;  // 0: none made yet
};

}  // namespace quillpage
