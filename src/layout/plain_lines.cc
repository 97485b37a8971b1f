#include "layout/plain_lines.h"

#include <algorithm>

namespace quillpage {

// The first byte from at on that is not a tab, stop at the latest.
size_t PlainLines::pastTabs(const char* base, size_t at, size_t stop) {
  while (at < stop && base[at] == '\t') ++at;
  return at;
}

// The first special byte in [start, stop), else stop.
size_t PlainLines::firstSpecial(const uint64_t* bits, size_t start, size_t stop) {
  size_t word = start / 64;
  uint64_t found = bits[word] & (~uint64_t{0} << (start % 64));
  while (found == 0 && ++word * 64 < stop) found = bits[word];
  if (found == 0) return stop;
  return std::min(word * 64 + static_cast<size_t>(std::countr_zero(found)), stop);
}

PlainLine PlainLines::nextLong(const char* base, const uint64_t* bits, size_t at, size_t end,
                               size_t limit) {
  size_t stop = at + std::min(end - at, limit);
  size_t start = pastTabs(base, at, stop);
  size_t special = firstSpecial(bits, start, stop);
  if (special == stop || base[special] != '\n') return {};
  return {start - at, base + start, special - start};
}

bool PlainLines::runsOff() const {
  if (end_ - at_ >= limit_) return false;
  size_t start = pastTabs(base_, at_, end_);
  return start == end_ || firstSpecial(bits_, start, end_) == end_;
}

}  // namespace quillpage
