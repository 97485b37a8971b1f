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

#include "layout/text_decoder.h"

namespace quillpage {

namespace {

constexpr size_t kBlockSize = 64 * 1024;
constexpr char kCtrlZ = 26;

const char* findByte(const char* p, const char* end, char c) {
  const void* found = std::memchr(p, c, static_cast<size_t>(end - p));
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

// The byte kernels may read past the end of what they look at: the buffer
// has room behind its block that no read fills, set to zeros behind each
// read (and at the start) so that nothing they read is without a value.
InputSource::InputSource(int fd, bool ownsFd, InputBuffers* reuse)
    : capacity_(kBlockSize), fd_(fd), ownsFd_(ownsFd), reuse_(reuse) {
  if (reuse_ != nullptr) {
    buffer_.swap(reuse_->bytes);
    specials_.swap(reuse_->specials);
  }
  buffer_.resize(kBlockSize + kKernelOverRead);
  clearOverRead();
}

InputSource::InputSource(std::string data)
    : buffer_(data.begin(), data.end()), end_(buffer_.size()), capacity_(end_), exhausted_(true) {
  buffer_.resize(end_ + kKernelOverRead);
  clearOverRead();
}

InputSource::InputSource(BlockReader reader, size_t blockSize)
    : reader_(std::move(reader)), buffer_(blockSize + kKernelOverRead), capacity_(blockSize) {
  clearOverRead();
}

InputSource::~InputSource() {
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  if (reuse_ != nullptr) {
    buffer_.swap(reuse_->bytes);
    specials_.swap(reuse_->specials);
  }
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

void InputSource::clearOverRead() { std::memset(buffer_.data() + end_, 0, kKernelOverRead); }

bool InputSource::fill() {
  if (begin_ < end_) return true;
  if (exhausted_) return false;
  return readAfterUnread();
}

// Carriage returns and 26s are rare: one search serves many lines, and each
// is searched for again only once passed.
void InputSource::findCrOrCtrlZ() {
  const char* start = buffer_.data() + begin_;
  const char* end = buffer_.data() + end_;
  if (nextCr_ < begin_ || nextCr_ > end_) {
    nextCr_ = static_cast<size_t>(findByte(start, end, '\r') - buffer_.data());
  }
  if (nextCtrlZ_ < begin_ || nextCtrlZ_ > end_) {
    nextCtrlZ_ = static_cast<size_t>(findByte(start, end, kCtrlZ) - buffer_.data());
  }
  nextCrOrCtrlZ_ = std::min(nextCr_, nextCtrlZ_);
}

bool InputSource::takeHeld(char* line, size_t& n, size_t limit) {
  while (n < limit && !held_.empty()) {
    bool lineEnded;
    n += held_.take(line + n, limit - n, lineEnded);
    if (lineEnded) return true;
  }
  return false;
}

size_t InputSource::readLine(char* line, size_t limit) {
  size_t n = readLineText(line, limit);
  if (watchingUtf8_) [[unlikely]]
    lookForUtf8(line, n);
  return n;
}

// The first line with a byte of 0x80 and up decides: UTF-8 when its every
// such byte belongs to a valid sequence, else (Windows-1252, binary) not,
// and the watch ends either way.
void InputSource::lookForUtf8(const char* line, size_t length) {
  const auto* p = reinterpret_cast<const uint8_t*>(line);
  const uint8_t* end = p + length;
  bool cut = length > 0 && line[length - 1] != '\n';  // a long line goes on in the next read
  bool seen = false;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    size_t sequence = decodeUtf8Sequence(p, end).length;
    if (sequence == 0) {
      if (cut && end - p < 4) break;  // the read cut it: the next one tells
      watchingUtf8_ = false;
      return;
    }
    seen = true;
    p += sequence;
  }
  if (seen) {
    sawUtf8_ = true;
    watchingUtf8_ = false;
  }
}

size_t InputSource::readLineText(char* line, size_t limit) {
  size_t n = 0;
  if (!held_.empty() && takeHeld(line, n, limit)) [[unlikely]]
    return n;
  while (n < limit && !textEnded_ && fill()) {
    const char* start = buffer_.data() + begin_;
    const char* end = start + std::min(end_ - begin_, limit - n);
    const char* crOrCtrlZ = buffer_.data() + nextCrOrCtrlZ();
    const char* stop = findByte(start, std::min(end, crOrCtrlZ), '\n');
    std::memcpy(line + n, start, static_cast<size_t>(stop - start));
    n += static_cast<size_t>(stop - start);
    begin_ += static_cast<size_t>(stop - start);
    if (stop == end) continue;
    if (*stop == kCtrlZ) [[unlikely]] {
      Run run = classifyRun();
      if (run == Run::unknown) break;
      if (run == Run::padding) {
        textEnded_ = true;
      } else if (takeHeld(line, n, limit)) {
        return n;
      }
      continue;
    }
    ++begin_;
    if (*stop == '\n') {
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

// A byte 26 ends the text only with nothing but 26s and line ends after it,
// which may take many blocks to tell: the run goes into held_ as it is
// read, so the blocks need not hold it.
InputSource::Run InputSource::classifyRun() {
  bool cr = false;  // the last block ended with a CR: a line end if a LF begins this one
  for (;;) {
    const char* b = buffer_.data();
    size_t i = begin_;
    if (cr) {
      cr = false;
      if (b[i] != '\n') {
        held_.addLoneCr();
        return Run::text;
      }
      held_.addLineEnd();
      ++i;
    }
    for (; i < end_ && !held_.full(); ++i) {
      if (b[i] == kCtrlZ) {
        held_.addCtrlZ();
      } else if (b[i] == '\n') {
        held_.addLineEnd();
      } else if (b[i] == '\r' && i + 1 == end_) {
        cr = true;
      } else if (b[i] == '\r' && b[i + 1] == '\n') {
        held_.addLineEnd();
        ++i;
      } else {
        break;
      }
    }
    begin_ = i;
    if (held_.full() || i < end_) return Run::text;
    if (!exhausted_ && readAfterUnread()) continue;
    if (error_ != 0) {
      held_.clear();
      return Run::unknown;
    }
    if (cr) {  // the input's last byte
      held_.addLoneCr();
      return Run::text;
    }
    held_.clear();
    return Run::padding;
  }
}

void InputSource::HeldRun::addLineEnd() {
  holds_ = true;
  if (!lines_.empty() && lines_.back().ctrlZs == tail_) {
    ++lines_.back().count;
  } else {
    lines_.push_back({tail_, 1});
  }
  tail_ = 0;
}

void InputSource::HeldRun::clear() {
  lines_.clear();
  next_ = 0;
  taken_ = 0;
  tail_ = 0;
  loneCr_ = false;
  holds_ = false;
}

size_t InputSource::HeldRun::take(char* line, size_t room, bool& lineEnded) {
  lineEnded = false;
  if (next_ == lines_.size()) {
    auto n = static_cast<size_t>(std::min<uint64_t>(tail_, room));
    std::memset(line, kCtrlZ, n);
    tail_ -= n;
    if (tail_ == 0 && loneCr_ && n < room) {
      line[n++] = '\r';
      loneCr_ = false;
    }
    clearIfDrained();
    return n;
  }
  Lines& lines = lines_[next_];
  auto n = static_cast<size_t>(std::min<uint64_t>(lines.ctrlZs - taken_, room));
  std::memset(line, kCtrlZ, n);
  taken_ += n;
  if (taken_ < lines.ctrlZs || n == room) return n;  // the line feed comes with the next call
  line[n++] = '\n';
  lineEnded = true;
  taken_ = 0;
  if (--lines.count == 0) ++next_;
  clearIfDrained();
  return n;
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
  if (textEnded_ || !held_.empty() || !fill()) return lines;
  highSpecial = highSpecial || watchingUtf8_;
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
  nextCr_ = SIZE_MAX;
  nextCtrlZ_ = SIZE_MAX;
  nextCrOrCtrlZ_ = SIZE_MAX;
  classifiedEnd_ = SIZE_MAX;
  for (;;) {
    ssize_t n = readBlock(buffer_.data() + end_, capacity_ - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      end_ += static_cast<size_t>(n);
      clearOverRead();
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
