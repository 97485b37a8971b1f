// Streams Flate compressed on worker threads and given back in the order
// they came, each with the same compressor level and the same input as it
// would have in turn, so the bytes are the same. The streams go to the
// workers in batches of consecutive ones (waking a thread costs more than
// compressing a page); a few batches are in flight at a time, so the
// memory stays that of a few hundred kilobytes of pages.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct libdeflate_compressor;

namespace quillpage {

class PageCompressor {
 public:
  // workers at least 1; their compressors (and, beside a single worker,
  // one for the main thread, which then compresses batches no worker has
  // taken rather than wait) are made here, the threads with the first
  // batch.
  PageCompressor(int level, int workers);
  PageCompressor(const PageCompressor&) = delete;
  PageCompressor& operator=(const PageCompressor&) = delete;
  // Stops the workers once they finish their batches.
  ~PageCompressor();

  // Streams of at most this many bytes go to the workers.
  static constexpr size_t kLargestStream = 128 * 1024;

  // True when another stream finds no room: every batch is in flight, and
  // the oldest must be taken first.
  bool full() const;
  // A stream to compress after those added before; not when full.
  void add(std::string_view data);
  // Streams added and not yet taken.
  size_t pending() const { return pending_; }
  // Whether take would find its stream compressed without waiting.
  bool ready();
  // The oldest stream not yet taken, compressed (zlib format); waits for
  // it. Valid until the next call.
  std::string_view take();

 private:
  struct Batch;
  struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const;
  };
  using Compressor = std::unique_ptr<libdeflate_compressor, FreeCompressor>;

  Batch& batchAt(size_t sequence) const;
  bool fillingIsFull() const;
  void submitFilling();
  void startWorkers();
  void work(libdeflate_compressor* compressor);
  void compress(Batch& batch, libdeflate_compressor* compressor);

  const int workers_;
  bool workersStarted_ = false;
  std::vector<Compressor> compressors_;  // one a worker, then maybe the main thread's
  std::vector<std::thread> threads_;
  std::vector<std::unique_ptr<Batch>> batches_;  // a ring, by sequence number
  // Batches by sequence number: from oldest_ (the one take reads) up to
  // submitted_ handed to the workers, those below started_ taken by one;
  // the one at submitted_ is being filled.
  size_t oldest_ = 0;
  size_t submitted_ = 0;
  size_t started_ = 0;
  size_t pending_ = 0;
  std::mutex mutex_;
  std::condition_variable work_;  // a batch was submitted, or the end
  std::condition_variable done_;  // a batch was compressed
  int idleWorkers_ = 0;
  bool mainWaits_ = false;
  bool stopping_ = false;
};

}  // namespace quillpage
