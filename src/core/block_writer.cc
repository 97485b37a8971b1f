#include "core/block_writer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "core/worker_thread.h"

namespace quillpage {

namespace {

// Two pieces in flight beside the one being filled (one written, one
// waiting): as fast as more in the measurements, and the memory of a few
// blocks. An idle thread is woken once two wait, not for each one: a
// wake-up costs both threads about as much as a write.
constexpr size_t kMostBuffers = 2;
constexpr size_t kWakeAt = 2;

// How much is written before the disk is asked to start on it.
constexpr size_t kWritebackStep = 8 << 20;

// A non-blocking output (a pipe or terminal left so by another program)
// is waited for rather than given up.
int waitUntilWritable(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int writeFully(int fd, const char* data, size_t length) {
  size_t done = 0;
  while (done < length) {
    ssize_t n = ::write(fd, data + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (int error = waitUntilWritable(fd)) return error;
      continue;
    }
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

BlockWriter::BlockWriter(int fd, size_t bufferSize, bool startWriteback)
    : fd_(fd), bufferSize_(bufferSize), startWriteback_(startWriteback) {}

BlockWriter::~BlockWriter() { stop(); }

ByteBuffer BlockWriter::emptyBuffer() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (free_.empty()) {
    if (buffersMade_ < kMostBuffers) {
      ++buffersMade_;
      lock.unlock();
      return ByteBuffer(bufferSize_);
    }
    if (writerWaits_) work_.notify_one();  // everything else is in its queue
    mainWaits_ = true;
    freed_.wait(lock, [this] { return !free_.empty(); });
    mainWaits_ = false;
  }
  ByteBuffer buffer = std::move(free_.back());
  free_.pop_back();
  return buffer;
}

void BlockWriter::handOver(ByteBuffer buffer, size_t length) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back({std::move(buffer), length});
    wake = writerWaits_ && queue_.size() >= kWakeAt;
  }
  if (!thread_.joinable() && !inTurn_) {
    startThread();
  } else if (wake) {
    work_.notify_one();
  }
  if (inTurn_) writeQueued();
}

// The thread only saves time: where the system refuses one (a limit on
// processes or tasks), the blocks are written in turn.
void BlockWriter::startThread() {
  try {
    thread_ = startWorker([this] { writeLoop(); });
  } catch (const std::system_error&) {
    inTurn_ = true;
  }
}

// Without a thread: what was handed over, written now.
void BlockWriter::writeQueued() {
  while (!queue_.empty()) {
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    if (error_ == 0) error_ = writePiece(piece);
    free_.push_back(std::move(piece.buffer));
  }
}

int BlockWriter::error() {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

int BlockWriter::finish() {
  stop();
  return error_;  // the thread has ended
}

void BlockWriter::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

int BlockWriter::writePiece(Piece& piece) {
  int error = writeFully(fd_, piece.buffer.data(), piece.length);
  sinceWriteback_ += piece.length;
  if (error == 0 && startWriteback_ && sinceWriteback_ >= kWritebackStep) {
    // Only a start: the sync at the end still waits for every byte and
    // reports what failed, so the answer here does not matter.
    ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    sinceWriteback_ = 0;
  }
  return error;
}

void BlockWriter::writeLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) return;
      writerWaits_ = true;
      work_.wait(lock, [this] { return !queue_.empty() || stopping_; });
      writerWaits_ = false;
      continue;
    }
    Piece piece = std::move(queue_.front());
    queue_.pop_front();
    bool failed = error_ != 0;
    lock.unlock();
    int error = failed ? 0 : writePiece(piece);
    lock.lock();
    if (error != 0) error_ = error;
    free_.push_back(std::move(piece.buffer));
    if (mainWaits_) freed_.notify_one();
  }
}

}  // namespace quillpage
