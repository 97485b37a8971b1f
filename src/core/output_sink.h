// The document's one output stream: a large buffer in front of a file
// descriptor (or a string, for tests). Writing is cheap per character; a
// failed write, flush or close throws JobEnd (status 1) naming the output.
// A non-blocking descriptor is waited for until it takes the bytes. Whole
// blocks may be handed to a thread that writes them (writeBeside), so that
// formatting and writing overlap; a failure it meets is reported the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillpage {

class BlockWriter;

// The most characters a decimal int64_t takes, its sign included.
inline constexpr size_t kDecimalRoom = 20;

// Writes value in decimal at p, which has room for kDecimalRoom characters;
// returns the end. Page positions, mostly five digits, take a quick path.
char* formatDecimal(char* p, int64_t value);

// Copies text to p, which has room for it; returns the end. Commands are
// formatted straight into the output buffer with these two.
inline char* putText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// The output goes to its descriptor in whole blocks of kOutputBlock bytes
// (but the last), as file systems and pipes take them best: the buffer
// holds a block and the slack a reservation may run past it.
inline constexpr size_t kOutputBlock = 64 * 1024;
inline constexpr size_t kOutputSlack = 64 * 1024;

// The stream's bytes: made without zeroing them (every byte is written
// before it is sent), so a short run touches only the memory it fills.
class ByteBuffer {
 public:
  explicit ByteBuffer(size_t size) : bytes_(new char[size]), size_(size) {}
  char* data() { return bytes_.get(); }
  size_t size() const { return size_; }
  char& operator[](size_t at) { return bytes_[at]; }
  ByteBuffer(ByteBuffer&&) = default;
  ByteBuffer& operator=(ByteBuffer&&) = default;
  // Keeps the first used bytes.
  void grow(size_t size, size_t used) {
    std::unique_ptr<char[]> bigger(new char[size]);
    std::memcpy(bigger.get(), bytes_.get(), used);
    bytes_ = std::move(bigger);
    size_ = size;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_;
};

class OutputSink {
 public:
  // Writes to fd; displayName and programName make the failure message.
  OutputSink(int fd, std::string displayName, std::string programName, bool ownsFd);
  // Collects everything written in *capture.
  explicit OutputSink(std::string* capture);
  OutputSink(const OutputSink&) = delete;
  OutputSink& operator=(const OutputSink&) = delete;
  ~OutputSink();

  void put(char c) {
    if (used_ >= drainAt_) [[unlikely]]
      drainBlocks();
    buffer_[used_++] = c;
  }
  void write(const char* data, size_t length);
  void write(std::string_view text) { write(text.data(), text.size()); }
  void number(int64_t value);

  // Room for at least length bytes, written in place and then committed:
  // the cheap way to write a run that is formatted as it goes. Unless NDEBUG
  // is defined, commit aborts when the run went past its reservation, which
  // inside the buffer no sanitizer would notice.
  char* reserve(size_t length) {
    // Below a block's end, the slack holds any reservation up to its size.
    if (used_ >= drainAt_ || length > kOutputSlack) [[unlikely]]
      makeRoom(length);
#ifndef NDEBUG
    reservedEnd_ = used_ + length;
#endif
    return buffer_.data() + used_;
  }
  // reserve, and also where the room ends: a run of many items of at most
  // length bytes reserves once and checks its own room, and commits before
  // an item would start past roomEnd - length, the block's end.
  char* reserveAll(size_t length, char*& roomEnd) {
    char* p = reserve(length);
    size_t end = std::min(std::max(used_, drainAt_) + length, buffer_.size());
    roomEnd = buffer_.data() + end;
#ifndef NDEBUG
    reservedEnd_ = end;
#endif
    return p;
  }
  void commit(char* end) {
    size_t used = static_cast<size_t>(end - buffer_.data());
#ifndef NDEBUG
    if (used > reservedEnd_) overranReservation(used);
    reservedEnd_ = 0;
#endif
    used_ = used;
  }

  // Texts and numbers one after the other, as one line of the prolog is made.
  template <typename... Parts>
  void print(const Parts&... parts) {
    (printPart(parts), ...);
  }

  // From now on whole blocks are written on a thread of their own. For a
  // descriptor only; the thread starts with the first whole block.
  // startWriteback: a file that is synced at the end (BlockWriter).
  void writeBeside(bool startWriteback);
  // Waits until the blocks handed to the thread are written and ends it;
  // what is still buffered stays. Throws JobEnd when one of them failed.
  // For an owner about to look at or close the descriptor.
  void settleWriting();

  // Sends the buffered bytes on; throws JobEnd on failure. Ends the
  // thread that writes beside.
  void flush();
  // Flushes and, for an owned descriptor, closes it; throws on failure.
  void close();

 private:
  void printPart(std::string_view text) { write(text); }
  void printPart(int32_t value) { number(value); }
  void drain();        // writes everything
  void drainBlocks();  // writes the whole blocks, keeps the rest
  void writeOut(size_t length);
  void handOver(size_t length);
  void makeRoom(size_t length);
  [[noreturn]] void fail(int error);
#ifndef NDEBUG
  [[noreturn]] void overranReservation(size_t used) const;
  size_t reservedEnd_ = 0;  // offset in buffer_ where the last reservation ends
#endif

  ByteBuffer buffer_;
  size_t used_ = 0;
  size_t drainAt_ = kOutputBlock;  // the buffer's blocks go out once it holds this much
  std::unique_ptr<BlockWriter> beside_;  // while blocks are written on a thread
  int fd_ = -1;
  bool ownsFd_ = false;
  bool broken_ = false;
  std::string* capture_ = nullptr;
  std::string displayName_;
  std::string programName_;
};

}  // namespace quillpage
