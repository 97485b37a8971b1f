// One input, read through a block buffer. Lines are read in text mode: CR LF
// reads as LF, byte 26 ends the text, a lone CR is an ordinary character.
// The raw side serves the pass-through copy, which changes no byte.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_kernels.h"

namespace quillpage {

// A line as it stands in the read buffer: its leading tabs counted, then
// text without a special byte, then a line feed.
struct PlainLine {
  size_t tabs = 0;
  const char* text = nullptr;
  size_t length = 0;
};

class InputSource {
 public:
  // Reads up to size bytes into data as read(2) does: the count, 0 at the
  // end, -1 with errno set on failure.
  using BlockReader = std::function<ssize_t(char* data, size_t size)>;

  InputSource(int fd, bool ownsFd);
  explicit InputSource(std::string data);  // for tests
  // For tests: blocks of blockSize bytes (at least what peek asks for) from
  // reader, so that block edges and read errors fall where a test puts them.
  InputSource(BlockReader reader, size_t blockSize);
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;
  ~InputSource();

  // Reads up to limit characters, through the next line feed. Returns the
  // count, 0 at the end; a line cut short by a read error is not returned.
  size_t readLine(char* line, size_t limit);

  // Up to limit bytes as they stand, the looked-at bytes first.
  size_t readRaw(char* data, size_t limit);

  // Copies up to count of the next bytes without consuming them.
  size_t peek(char* data, size_t count);

  // The next line without copying it, when it stands whole in the buffer,
  // ends in a line feed within limit characters, and holds after its
  // leading tabs no special byte (isSpecialByte: no CR, byte 26, NUL or
  // form feed among them). False otherwise: readLine then reads it. The
  // view lasts until the next call; skipLine consumes it.
  bool viewLine(size_t limit, const ByteKernels& kernels, bool highSpecial, PlainLine& line);
  void skipLine(const PlainLine& line) {
    begin_ = static_cast<size_t>(line.text + line.length + 1 - buffer_.data());
  }

  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  bool fill();  // false at the end of the input or after an error
  void classify(const ByteKernels& kernels, bool highSpecial);
  // The first special byte in [from, stop), else stop.
  size_t nextSpecial(size_t from, size_t stop) const;
  ssize_t readBlock(char* data, size_t size);
  size_t nextCrOrTextEnd();  // offset of the next CR or byte 26 in the buffer, else end_

  BlockReader reader_;  // empty: read(2) on fd_
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t capacity_ = 0;  // what reads may fill; the over-read room lies behind
  // Bit i: buffer_[i] is special (byte kernels), for bytes below classifiedEnd_.
  std::vector<uint64_t> specials_;
  size_t classifiedEnd_ = SIZE_MAX;  // SIZE_MAX: not classified
  bool classifiedHigh_ = false;
  const ByteKernels* classifiedBy_ = nullptr;
  size_t nextCrOrTextEnd_ = SIZE_MAX;  // cached answer of nextCrOrTextEnd, valid in [begin_, end_]
  int fd_ = -1;
  bool ownsFd_ = false;
  bool exhausted_ = false;
  bool textEnded_ = false;  // byte 26 seen
  int error_ = 0;
};

}  // namespace quillpage
