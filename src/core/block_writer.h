// Whole blocks of the output written to their descriptor on a thread of
// their own, in the order they are handed over, while the main thread
// formats the next ones. Three buffers go round between the two, so the
// memory stays that of a few blocks however long the document.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/output_sink.h"

namespace quillpage {

// Writes all length bytes to fd, waiting for a non-blocking one to take
// them. Returns 0, or the errno of the failure (EIO for a write of 0).
int writeFully(int fd, const char* data, size_t length);

class BlockWriter {
 public:
  // Buffers of bufferSize bytes; the thread starts with the first block.
  // startWriteback: the file is to be synced at its end; the writing to
  // the disk begins as the blocks come, so that the sync has little left.
  BlockWriter(int fd, size_t bufferSize, bool startWriteback);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Writes what was handed over (unless a write failed) and ends the thread.
  ~BlockWriter();

  // An empty buffer to fill next; waits while every buffer is in flight.
  ByteBuffer emptyBuffer();
  // The first length bytes of buffer go out after those handed before.
  void handOver(ByteBuffer buffer, size_t length);
  // The errno of the first failed write, or 0. Once a write has failed,
  // nothing more is written.
  int error();
  // Waits until everything handed over is written (or given up after a
  // failure) and ends the thread; returns error().
  int finish();

 private:
  struct Piece {
    ByteBuffer buffer;
    size_t length;
  };
  void startThread();
  void writeLoop();
  void writeQueued();
  int writePiece(Piece& piece);
  void stop();

  const int fd_;
  const size_t bufferSize_;
  const bool startWriteback_;
  size_t sinceWriteback_ = 0;  // bytes written since the disk was last asked to take them
  std::mutex mutex_;
  std::condition_variable work_;   // a piece waits, or the end
  std::condition_variable freed_;  // a buffer came back
  std::deque<Piece> queue_;
  std::vector<ByteBuffer> free_;
  size_t buffersMade_ = 0;
  int error_ = 0;
  bool stopping_ = false;
  bool inTurn_ = false;  // no thread could be started
  bool writerWaits_ = false;  // the thread sleeps on work_
  bool mainWaits_ = false;    // the main thread sleeps on freed_
  std::thread thread_;
};

}  // namespace quillpage
