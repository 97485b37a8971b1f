#include "core/literal.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "core/word_bytes.h"

namespace quillpage {

namespace {

// 1 in each byte below 0x20 or equal to 0x7F. Below 0x80, one more than
// the low seven bits is 0x01 to 0x20 for the bytes below 0x20 and 0x80 for
// 0x7F; adding 0x5F more leaves the top bit clear for the first only.
uint64_t controlBytes(uint64_t word) {
  uint64_t next = (word & kLow7) + kOnes;  // no carry between bytes
  uint64_t belowSpace = ~(next + kOnes * 0x5f);
  return ((belowSpace | next) & ~word & kHigh) >> 7;
}

// A control byte is written as "\ooo", "(", ")" and backslash after a
// backslash, any other byte as it is. Without a branch: the four bytes of
// the octal escape are always stored, and the byte itself then over one of
// them, at 0 (plain), 1 (after the backslash) or 4 (past an octal escape,
// where the next byte goes); advance says how many to keep.
char* putEscapedAt(char* p, unsigned char c, unsigned quoted, unsigned control) {
  p[0] = '\\';
  p[1] = static_cast<char>('0' + (c >> 6));
  p[2] = static_cast<char>('0' + ((c >> 3) & 7));
  p[3] = static_cast<char>('0' + (c & 7));
  p[quoted + 4 * control] = static_cast<char>(c);
  return p + 1 + quoted + 3 * control;
}

// A word with a control byte, rare in text: the prefix sums of the bytes
// each escape adds (1 for a quoted character, 3 for an octal one) give
// each byte its place, so no store waits for the one before it. Kept out
// of line so that the common paths stay small.
[[gnu::noinline]] char* putEightWithControl(char* p, uint64_t word, uint64_t quoted,
                                            uint64_t control) {
  uint64_t added = quoted + 3 * control;  // at most 3 a byte
  uint64_t upTo = added * kOnes;          // byte i: bytes added by bytes 0 to i, at most 24
  uint64_t before = upTo - added;
  for (int i = 0; i < 8; ++i) {
    int shift = 8 * i;
    putEscapedAt(p + i + ((before >> shift) & 0xff), static_cast<unsigned char>(word >> shift),
                 static_cast<unsigned>((quoted >> shift) & 1),
                 static_cast<unsigned>((control >> shift) & 1));
  }
  return p + 8 + (upTo >> 56);
}

// Eight bytes at once; a word with quotes to escape is spread
// (spreadEscaped).
char* putEightEscaped(char* p, uint64_t word) {
  // "(" and ")" differ in the lowest bit only: one test finds both.
  uint64_t quoted = (bytesEqual(word | kOnes, ')') | bytesEqual(word, '\\')) >> 7;
  uint64_t control = controlBytes(word);
  if ((quoted | control) == 0) {  // the common case in prose
    std::memcpy(p, &word, 8);
    return p + 8;
  }
  if (control != 0) return putEightWithControl(p, word, quoted, control);
  return spreadEscaped(p, word, quoted, 8);
}

}  // namespace

// One byte. A control byte is rare enough in text to take a branch of its
// own; a quote takes the backslash that is always stored.
char* putEscaped(char* p, char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (isControlByte(u)) [[unlikely]]
    return putEscapedAt(p, u, 0, 1);
  *p = '\\';
  p += isQuoted(c);
  *p++ = c;
  return p;
}

char* putLiteral(char* p, const char* text, size_t length) {
  *p++ = '(';
  const char* end = text + length;
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - text >= 8; text += 8) {
      uint64_t word;
      std::memcpy(&word, text, 8);
      p = putEightEscaped(p, word);
    }
  }
  for (; text < end; ++text) p = putEscaped(p, *text);
  *p++ = ')';
  return p;
}

}  // namespace quillpage
