#include "pdf/page_compressor.h"

#include <libdeflate.h>

#include <atomic>
#include <new>
#include <system_error>

#include "core/worker_thread.h"

namespace quillpage {

namespace {

// A batch is closed at this many streams or bytes, some 15 pages of
// source text: a worker's wake-up is then a small part of its work.
constexpr size_t kBatchStreams = 64;
constexpr size_t kBatchBytes = 64 * 1024;

}  // namespace

struct PageCompressor::Batch {
  std::string input;         // the streams one after the other
  std::vector<size_t> ends;  // where each stream ends in input
  std::unique_ptr<char[]> output;  // not zeroed: only what is compressed is touched
  size_t outputRoom = 0;
  std::vector<size_t> packedEnds;  // where each compressed stream ends in output
  size_t taken = 0;                // streams given back
  std::atomic<bool> done = false;  // compressed: the worker is done with it

  Batch() { packedEnds.reserve(kBatchStreams + 1); }
  void clear() {
    input.clear();
    ends.clear();
    packedEnds.clear();
    taken = 0;
    done.store(false, std::memory_order_relaxed);  // no worker sees it until it is submitted
  }
};

void PageCompressor::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

PageCompressor::PageCompressor(int level, int workers) : workers_(workers) {
  // The main thread compresses only beside a single worker (see take),
  // and then with the last compressor.
  const int compressors = workers < 2 ? workers + 1 : workers;
  for (int i = 0; i < compressors; ++i) {
    compressors_.emplace_back(libdeflate_alloc_compressor(level));
    if (!compressors_.back()) throw std::bad_alloc();
  }
  // One batch a worker, the one the main thread fills and the one it
  // gives back streams from.
  for (int i = 0; i < workers + 2; ++i) batches_.push_back(std::make_unique<Batch>());
}

PageCompressor::~PageCompressor() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

PageCompressor::Batch& PageCompressor::batchAt(size_t sequence) const {
  return *batches_[sequence % batches_.size()];
}

bool PageCompressor::fillingIsFull() const {
  const Batch& filling = batchAt(submitted_);
  return filling.ends.size() >= kBatchStreams || filling.input.size() >= kBatchBytes;
}

bool PageCompressor::full() const {
  return fillingIsFull() && submitted_ + 1 - oldest_ >= batches_.size();
}

void PageCompressor::add(std::string_view data) {
  if (fillingIsFull()) submitFilling();
  Batch& filling = batchAt(submitted_);
  filling.input.append(data);
  filling.ends.push_back(filling.input.size());
  ++pending_;
}

// The output's room is made here, on the main thread: a worker that
// allocated would get a heap of its own.
void PageCompressor::submitFilling() {
  Batch& filling = batchAt(submitted_);
  size_t room = 0;
  size_t start = 0;
  for (size_t end : filling.ends) {
    room += libdeflate_zlib_compress_bound(compressors_.front().get(), end - start);
    start = end;
  }
  if (filling.outputRoom < room) {
    filling.output.reset(new char[room]);
    filling.outputRoom = room;
  }
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++submitted_;
    // A busy worker takes the next batch when it is done with its own; an
    // idle one is woken only once two wait (or take waits for one).
    wake = idleWorkers_ > 0 && submitted_ - started_ >= 2;
  }
  if (!workersStarted_) {
    startWorkers();
  } else if (wake) {
    work_.notify_one();
  }
}

// The workers only save time: where the system refuses a thread (a limit
// on processes or tasks), the main thread compresses what the missing ones
// would have (take).
void PageCompressor::startWorkers() {
  workersStarted_ = true;
  for (int i = 0; i < workers_; ++i) {
    libdeflate_compressor* c = compressors_[static_cast<size_t>(i)].get();
    try {
      threads_.push_back(startWorker([this, c] { work(c); }));
    } catch (const std::system_error&) {
      return;
    }
  }
}

bool PageCompressor::ready() {
  if (pending_ == 0 || oldest_ == submitted_) return false;
  return batchAt(oldest_).done.load(std::memory_order_acquire);
}

std::string_view PageCompressor::take() {
  if (oldest_ == submitted_) submitFilling();  // its stream waits in the batch being filled
  Batch& batch = batchAt(oldest_);
  // Rather than wait for the oldest batch, the main thread compresses
  // those no worker has taken yet, as it must with a single worker behind.
  // Two workers and more keep up with it: there a batch of its own would
  // hold back the batches it makes next while they ran dry (measured
  // slower from three CPUs on), so it wakes one of them instead.
  bool helps = threads_.size() < 2;
  while (!batch.done.load(std::memory_order_acquire)) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!helps && started_ < submitted_ && idleWorkers_ > 0) work_.notify_one();
    if (helps && started_ < submitted_) {
      Batch& next = batchAt(started_++);
      lock.unlock();
      compress(next, compressors_.back().get());
      next.done.store(true, std::memory_order_release);
      continue;
    }
    mainWaits_ = true;
    done_.wait(lock, [&batch] { return batch.done.load(std::memory_order_relaxed); });
    mainWaits_ = false;
  }
  size_t i = batch.taken++;
  size_t start = i == 0 ? 0 : batch.packedEnds[i - 1];
  std::string_view packed(batch.output.get() + start, batch.packedEnds[i] - start);
  --pending_;
  if (batch.taken == batch.ends.size()) {
    batch.clear();  // its output stays until the batch is compressed again
    ++oldest_;
  }
  return packed;
}

void PageCompressor::work(libdeflate_compressor* compressor) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (started_ == submitted_) {
      if (stopping_) return;
      ++idleWorkers_;
      work_.wait(lock, [this] { return started_ != submitted_ || stopping_; });
      --idleWorkers_;
      continue;
    }
    Batch& batch = batchAt(started_++);
    lock.unlock();
    compress(batch, compressor);
    lock.lock();
    batch.done.store(true, std::memory_order_release);
    if (mainWaits_) done_.notify_one();
  }
}

void PageCompressor::compress(Batch& batch, libdeflate_compressor* compressor) {
  size_t room = batch.outputRoom;
  size_t at = 0;
  size_t start = 0;
  for (size_t end : batch.ends) {
    // The bound always has room, so 0 (no room) cannot happen.
    at += libdeflate_zlib_compress(compressor, batch.input.data() + start, end - start,
                                   batch.output.get() + at, room - at);
    batch.packedEnds.push_back(at);
    start = end;
  }
}

}  // namespace quillpage
