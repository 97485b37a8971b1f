#include "text/input_source.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quillpage {

namespace {

constexpr size_t kBlockSize = 64 * 1024;
constexpr char kTextEnd = 26;  // Ctrl-Z

const char* findByte(const char* p, const char* end, char c) {
  const void* found = std::memchr(p, c, static_cast<size_t>(end - p));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

// The byte kernels may read past the end of what they look at: the buffer
// has room behind its block that no read fills.
InputSource::InputSource(int fd, bool ownsFd)
    : buffer_(kBlockSize + kKernelOverRead), capacity_(kBlockSize), fd_(fd), ownsFd_(ownsFd) {}

InputSource::InputSource(std::string data)
    : buffer_(data.begin(), data.end()), end_(buffer_.size()), capacity_(end_), exhausted_(true) {
  buffer_.resize(end_ + kKernelOverRead);
}

InputSource::InputSource(BlockReader reader, size_t blockSize)
    : reader_(std::move(reader)), buffer_(blockSize + kKernelOverRead), capacity_(blockSize) {}

InputSource::~InputSource() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

// Called once a block, so the choice of reader costs nothing per byte.
// A non-blocking input (a pipe left so by another program) is waited for
// rather than given up.
ssize_t InputSource::readBlock(char* data, size_t size) {
  if (reader_) return reader_(data, size);
  for (;;) {
    ssize_t n = ::read(fd_, data, size);
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return n;
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
  }
}

bool InputSource::fill() {
  if (begin_ < end_) return true;
  if (exhausted_) return false;
  return readAfterUnread();
}

size_t InputSource::nextCrOrTextEnd() {
  // Carriage returns and text ends are rare: one search serves many lines.
  if (nextCrOrTextEnd_ < begin_ || nextCrOrTextEnd_ > end_) {
    const char* start = buffer_.data() + begin_;
    const char* end = buffer_.data() + end_;
    const char* cr = findByte(start, end, '\r');
    nextCrOrTextEnd_ = static_cast<size_t>(findByte(start, cr, kTextEnd) - buffer_.data());
  }
  return nextCrOrTextEnd_;
}

size_t InputSource::readLine(char* line, size_t limit) {
  size_t n = 0;
  while (n < limit && !textEnded_ && fill()) {
    const char* start = buffer_.data() + begin_;
    const char* end = start + std::min(end_ - begin_, limit - n);
    const char* crOrTextEnd = buffer_.data() + nextCrOrTextEnd();
    const char* stop = findByte(start, std::min(end, crOrTextEnd), '\n');
    std::memcpy(line + n, start, static_cast<size_t>(stop - start));
    n += static_cast<size_t>(stop - start);
    begin_ += static_cast<size_t>(stop - start);
    if (stop == end) continue;
    ++begin_;
    if (*stop == kTextEnd) {
      textEnded_ = true;
    } else if (*stop == '\n') {
      line[n++] = '\n';
      return n;
    } else if (fill() && buffer_[begin_] == '\n') {  // CR LF
      ++begin_;
      line[n++] = '\n';
      return n;
    } else {
      line[n++] = '\r';
    }
  }
  bool cutShortByError = n < limit && !textEnded_ && error_ != 0;
  return cutShortByError ? 0 : n;
}

void InputSource::classify(const ByteKernels& kernels, bool highSpecial) {
  specials_.resize(end_ / 64 + 4);
  kernels.classify(buffer_.data(), end_, highSpecial, specials_.data());
  std::fill(specials_.begin() + static_cast<ptrdiff_t>((end_ + 63) / 64), specials_.end(), 0);
  classifiedEnd_ = end_;
  classifiedHigh_ = highSpecial;
  classifiedBy_ = &kernels;
}

PlainLines InputSource::plainLines(size_t limit, const ByteKernels& kernels, bool highSpecial) {
  assert(limit >= 128);  // PlainLines::next checks no limit within its two windows
  PlainLines lines;
  lines.at_ = begin_;  // an empty cursor resumes where the input stands
  if (textEnded_ || !fill()) return lines;
  // The block is classified once, and every line of it found in its bits.
  if (classifiedEnd_ != end_ || classifiedHigh_ != highSpecial || classifiedBy_ != &kernels) {
    classify(kernels, highSpecial);
  }
  return PlainLines(buffer_.data(), specials_.data(), begin_, end_, limit);
}

size_t InputSource::readRaw(char* data, size_t limit) {
  if (!fill()) return 0;
  size_t n = std::min(end_ - begin_, limit);
  std::memcpy(data, buffer_.data() + begin_, n);
  begin_ += n;
  return n;
}

// Moves the unread bytes to the front of the buffer and reads once after
// them. False when nothing was added: the end, or an error (kept).
bool InputSource::readAfterUnread() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  nextCrOrTextEnd_ = SIZE_MAX;
  classifiedEnd_ = SIZE_MAX;
  for (;;) {
    ssize_t n = readBlock(buffer_.data() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      end_ += static_cast<size_t>(n);
      return true;
    }
    if (n < 0) error_ = errno;
    exhausted_ = true;
    return false;
  }
}

size_t InputSource::peek(char* data, size_t count) {
  // Gather the bytes at the front of the buffer so they stay unconsumed.
  while (end_ - begin_ < count && !exhausted_) {
    assert(count <= capacity_);  // else the loop would read into no room
    readAfterUnread();
  }
  size_t n = std::min(end_ - begin_, count);
  std::memcpy(data, buffer_.data() + begin_, n);
  return n;
}

bool InputSource::extend() {
  if (exhausted_ || textEnded_ || end_ - begin_ > capacity_ / 2) return false;
  return readAfterUnread();
}

}  // namespace quillpage
