/*
 * Both functions split off decimal digits from the lowest up, so they fill their buffers from the
 * right.
 */
#include "layout/line_number.h"

#include <cstring>

namespace quillpage {

// The largest number needs 11 characters of room before end.
char* writeLinePrefix(char* end, uint32_t number) {
  char* p = end;
  *--p = ':';
  do {
    *--p = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (static_cast<size_t>(end - p) < kLinePrefixLength) *--p = ' ';
  return p;
}

void LineNumberDigits::make(uint32_t number) {
  length_ = 0;
  // The length_ test gives 0 its one digit.
  for (uint32_t rest = number; rest != 0 || length_ == 0; rest /= 10) ++length_;
  uint32_t rest = number;
  for (size_t at = length_; at > 0; --at, rest /= 10) {
    digits_[at - 1] = static_cast<char>('0' + rest % 10);
  }
}

}  // namespace quillpage
