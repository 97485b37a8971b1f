// One input, read through a block buffer. Lines are read in text mode: CR LF
// reads as LF, byte 26 ends the text, a lone CR is an ordinary character.
// The raw side serves the pass-through copy, which changes no byte.
#pragma once

#include <sys/types.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/byte_kernels.h"
#include "layout/plain_lines.h"

namespace quillpage {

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

  // The plain lines from here to the end of the block, which is read and
  // classified by the byte kernels when that has not been done.
  PlainLines plainLines(size_t limit, const ByteKernels& kernels, bool highSpecial);
  // Continues after the lines the cursor took.
  void resume(const PlainLines& lines) { begin_ = lines.at_; }
  // Reads on after the unread bytes (PlainLines::runsOff), which move to
  // the front of the buffer, so that a line across two blocks stands whole
  // in it. False when nothing was read: the end, an error, a text end, or
  // unread bytes of more than half the buffer.
  bool extend();

  // The errno of a failed read, 0 when none failed.
  int error() const { return error_; }

 private:
  bool fill();  // false at the end of the input or after an error
  bool readAfterUnread();
  void classify(const ByteKernels& kernels, bool highSpecial);
  ssize_t readBlock(char* data, size_t size);
  size_t nextCrOrTextEnd();  // offset of the next CR or byte 26 in the buffer, else end_

  BlockReader reader_;  // empty: read(2) on fd_
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  size_t capacity_ = 0;  // what reads may fill; the over-read room lies behind
  // Bit i: buffer_[i] is special (byte kernels), for bytes below
  // classifiedEnd_; three clear words follow, so the windows of
  // PlainLines::next, read from any byte up to 8 past the end, are defined.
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
