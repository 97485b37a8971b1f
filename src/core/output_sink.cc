#include "core/output_sink.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/block_writer.h"
#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

constexpr size_t kBufferSize = kOutputBlock + kOutputSlack;

// A thread that writes beside is handed four blocks at a time: waking it
// costs more than a write, so the fewer hand-overs the better.
constexpr size_t kBesideDrainAt = 4 * kOutputBlock;

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

char* formatDecimal(char* p, int64_t value) {
  if (value < 0 || value >= 1000000) return std::to_chars(p, p + 20, value).ptr;
  uint32_t v = static_cast<uint32_t>(value);
  int digits = v >= 100000 ? 6 : v >= 10000 ? 5 : v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
  char* end = p + digits;
  char* q = end;
  while (v >= 100) {  // two digits at a time
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    q -= 2;
    std::memcpy(q, kDigitPairs + 2 * v, 2);
  } else {
    *--q = static_cast<char>('0' + v);
  }
  return end;
}

OutputSink::OutputSink(int fd, std::string displayName, std::string programName, bool ownsFd)
    : buffer_(kBufferSize),
      fd_(fd),
      ownsFd_(ownsFd),
      displayName_(std::move(displayName)),
      programName_(std::move(programName)) {}

OutputSink::OutputSink(std::string* capture) : buffer_(kBufferSize), capture_(capture) {}

OutputSink::~OutputSink() {
  beside_.reset();  // its thread may still write to the descriptor
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

void OutputSink::write(const char* data, size_t length) {
  while (length > 0) {
    if (used_ >= drainAt_) drainBlocks();
    size_t room = buffer_.size() - used_;
    size_t n = length < room ? length : room;
    std::memcpy(buffer_.data() + used_, data, n);
    used_ += n;
    data += n;
    length -= n;
  }
}

void OutputSink::makeRoom(size_t length) {
  if (used_ >= drainAt_) drainBlocks();
  if (buffer_.size() - used_ < length) buffer_.grow(used_ + length, used_);  // a long text at once
}

void OutputSink::number(int64_t value) { commit(formatDecimal(reserve(20), value)); }

// The last bytes go out in turn once the thread is done: a short document
// starts no thread for them.
void OutputSink::drain() {
  settleWriting();
  writeOut(used_);
  used_ = 0;
}

void OutputSink::drainBlocks() {
  size_t blocks = used_ / kOutputBlock * kOutputBlock;
  if (beside_) {
    handOver(blocks);
    return;
  }
  writeOut(blocks);
  used_ -= blocks;
  std::memmove(buffer_.data(), buffer_.data() + blocks, used_);
}

// The first length bytes of the buffer go to the writing thread; the rest
// begins the next buffer.
void OutputSink::handOver(size_t length) {
  if (int error = beside_->error()) fail(error);
  ByteBuffer next = beside_->emptyBuffer();
  used_ -= length;
  std::memcpy(next.data(), buffer_.data() + length, used_);
  beside_->handOver(std::move(buffer_), length);
  buffer_ = std::move(next);
}

// The first length bytes of the buffer to the descriptor.
void OutputSink::writeOut(size_t length) {
  if (broken_) return;  // the failure was reported once; the run is ending
  if (capture_ != nullptr) {
    capture_->append(buffer_.data(), length);
    return;
  }
  if (int error = writeFully(fd_, buffer_.data(), length)) fail(error);
}

void OutputSink::writeBeside(bool startWriteback) {
  if (capture_ == nullptr && !broken_ && !beside_) {
    beside_ = std::make_unique<BlockWriter>(fd_, kBesideDrainAt + kOutputSlack, startWriteback);
    if (buffer_.size() < kBesideDrainAt + kOutputSlack) {
      buffer_.grow(kBesideDrainAt + kOutputSlack, used_);
    }
    drainAt_ = kBesideDrainAt;
  }
}

void OutputSink::settleWriting() {
  if (!beside_) return;
  int error = beside_->finish();
  beside_.reset();
  drainAt_ = kOutputBlock;
  if (error != 0) fail(error);
}

void OutputSink::flush() { drain(); }

void OutputSink::close() {
  drain();
  if (ownsFd_ && fd_ >= 0) {
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
  }
}

#ifndef NDEBUG
void OutputSink::overranReservation(size_t used) const {
  std::fprintf(stderr, "OutputSink::commit: the run ended %zu bytes past its reservation\n",
               used - reservedEnd_);
  std::abort();
}
#endif

void OutputSink::fail(int error) {
  beside_.reset();  // ends its thread before the descriptor is closed
  drainAt_ = kOutputBlock;
  used_ = 0;
  broken_ = true;
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ownsFd_ = false;
  throw JobEnd{1, diagnostic(programName_, displayName_ + ": " + std::strerror(error))};
}

}  // namespace quillpage
