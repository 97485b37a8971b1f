// One input, read through a block buffer. Lines are read in text mode: CR LF
// reads as LF, a lone CR is an ordinary character, and byte 26 (Ctrl-Z)
// ends the text only as the padding of old DOS files: when nothing but more
// 26s and line ends follow it to the end of the input. Anywhere else it is
// a character. The raw side serves the pass-through copy, which changes no
// byte.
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
#include "core/unset_bytes.h"
#include "layout/plain_lines.h"

namespace quillpage {

// The buffers of an input, handed from one input to the next of a run so
// that a file costs its bytes and not a round trip of its memory to the
// system.
struct InputBuffers {
  UnsetBytes bytes;
  std::vector<uint64_t> specials;
};

class InputSource {
 public:
  // Reads up to size bytes into data as read(2) does: the count, 0 at the
  // end, -1 with errno set on failure.
  using BlockReader = std::function<ssize_t(char* data, size_t size)>;

  // reuse: buffers to take, and to hand back at the end, or null.
  InputSource(int fd, bool ownsFd, InputBuffers* reuse = nullptr);
  explicit InputSource(std::string data);  // for tests
  // For tests: blocks of blockSize bytes (at least what peek asks for) from
  // reader, so that block edges and read errors fall where a test puts them.
  InputSource(BlockReader reader, size_t blockSize);
  InputSource(const InputSource&) = delete;
  InputSource& operator=(const InputSource&) = delete;
  ~InputSource();

  // Reads up to limit characters, through the next line feed. Returns the
  // count, 0 at the end; a line cut short by a read error is not returned.
  // A count of limit without a line feed at its end is the start of a
  // longer line: the next calls read on in it.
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

  // Looks at the first line read from here on that has bytes of 0x80 and
  // up: sawUtf8() tells whether they were all valid UTF-8 of two bytes and
  // more. While it looks, the fast path leaves such lines to readLine, so a
  // file of ASCII pays nothing for it.
  void watchForUtf8() { watchingUtf8_ = true; }
  bool sawUtf8() const { return sawUtf8_; }

 private:
  // A run of byte 26s and line ends, kept by its shape (lines of so many
  // 26s) until what follows it tells whether it is the padding that ends
  // the text or text, whose lines readLine then hands out before the bytes
  // of the buffer. Memory stays bounded however long the run.
  class HeldRun {
   public:
    bool empty() const { return !holds_; }
    // As many changes of line length as it keeps: the run is taken as text.
    bool full() const { return lines_.size() >= kMostLines; }
    void addCtrlZ() {
      ++tail_;
      holds_ = true;
    }
    void addLineEnd();
    void addLoneCr() {  // its last character, which ends the run
      loneCr_ = true;
      holds_ = true;
    }
    void clear();
    void clearIfDrained() {
      if (next_ == lines_.size() && tail_ == 0 && !loneCr_) clear();
    }
    // Its next characters, through its next line feed; returns the count.
    size_t take(char* line, size_t room, bool& lineEnded);

   private:
    static constexpr size_t kMostLines = 4096;  // 64 kB
    struct Lines {
      uint64_t ctrlZs;  // of each
      uint64_t count;   // of such lines, each ended
    };
    std::vector<Lines> lines_;
    size_t next_ = 0;     // the first line not yet handed out
    uint64_t taken_ = 0;  // 26s of that line handed out
    uint64_t tail_ = 0;   // 26s after the last line end
    bool loneCr_ = false;
    bool holds_ = false;  // anything not yet handed out
  };
  enum class Run { text, padding, unknown };  // unknown: a read failed first

  size_t readLineText(char* line, size_t limit);
  void lookForUtf8(const char* line, size_t length);
  bool fill();  // false at the end of the input or after an error
  bool readAfterUnread();
  void clearOverRead();  // zeros the kKernelOverRead bytes behind end_
  void classify(const ByteKernels& kernels, bool highSpecial);
  ssize_t readBlock(char* data, size_t size);
  // The offset of the next CR or byte 26 in the buffer, else end_.
  size_t nextCrOrCtrlZ() {
    if (nextCrOrCtrlZ_ < begin_ || nextCrOrCtrlZ_ > end_) [[unlikely]]
      findCrOrCtrlZ();
    return nextCrOrCtrlZ_;
  }
  void findCrOrCtrlZ();
  // Hands out held characters from line[n] on; true when they end the line.
  bool takeHeld(char* line, size_t& n, size_t limit);
  // What the run of 26s and line ends at begin_ (a 26) is, read on as far
  // as that takes; it moves into held_.
  Run classifyRun();

  BlockReader reader_;  // empty: read(2) on fd_
  UnsetBytes buffer_;  // the over-read room behind end_ holds zeros or earlier bytes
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
  // Offsets of the next CR, the next byte 26 and the nearer of them, cached
  // while in [begin_, end_].
  size_t nextCr_ = SIZE_MAX;
  size_t nextCtrlZ_ = SIZE_MAX;
  size_t nextCrOrCtrlZ_ = SIZE_MAX;
  HeldRun held_;
  int fd_ = -1;
  bool ownsFd_ = false;
  bool exhausted_ = false;
  bool textEnded_ = false;  // the padding reached
  int error_ = 0;
  InputBuffers* reuse_ = nullptr;
  bool watchingUtf8_ = false;
  bool sawUtf8_ = false;
};

}  // namespace quillpage
