// The byte stream of a PDF document: every write passes here, so the offset
// of each object is known when it begins, and the cross-reference table is
// written in sections as the document grows. A section lists the objects
// begun since the one before it and points back to that one (/Prev), so
// only the offsets of one section are ever held. Streams are Flate
// compressed whole, each from the one buffer that holds it, and every byte
// written feeds the hash that becomes the document's /ID.
//
// Past the first pages, where there is more than one CPU, the page streams
// are compressed on worker threads. What is written after such a stream
// waits, in order, until the stream comes back, and the offsets of its
// objects are known only then: the document is byte for byte the one
// compressed in turn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/output_sink.h"

struct libdeflate_compressor;

namespace quillpage {

// A 128-bit hash of a byte sequence, eight bytes a step in two lanes, with a
// final mixing of both: the same bytes give the same value whatever pieces
// they come in, and bytes that differ anywhere give values that differ.
class ContentHash {
 public:
  void add(const char* data, size_t length);
  std::array<uint64_t, 2> value() const;

 private:
  void mix(uint64_t word);

  uint64_t a_ = 0x243F6A8885A308D3u;
  uint64_t b_ = 0x13198A2E03707344u;
  uint64_t length_ = 0;
  std::array<char, 8> tail_{};  // bytes short of a word
  size_t tailUsed_ = 0;
};

// The compression level of every stream (libdeflate's scale, 1 to 12).
inline constexpr int kFlateLevel = 1;

class PageCompressor;

// How the streams are compressed: by this many workers (0: in turn), once
// this many bytes of streams have been compressed in turn, so that a short
// document starts no thread.
struct StreamWorkers {
  int workers = 0;
  uint64_t afterBytes = 0;
};
// As many workers as the CPUs this process may run on, less the main
// thread's, and at most 6 (which keep up with it, and whose compressors
// and batches stay within 2 MiB); none on one CPU.
StreamWorkers streamWorkers();

class PdfOutput {
 public:
  // programName begins the message of a document too large to index.
  PdfOutput(OutputSink& out, std::string programName, StreamWorkers plan = streamWorkers());

  ~PdfOutput();

  void write(std::string_view text) {
    if (deferring()) [[unlikely]] {
      deferred_.back().after.append(text);
      return;
    }
    out_.write(text);
    hash_.add(text.data(), text.size());
    offset_ += text.size();
  }
  void number(int64_t value);
  template <typename... Parts>
  void print(const Parts&... parts) {
    (printPart(parts), ...);
  }

  // "N 0 obj\n", its offset noted for the next section.
  void beginObject(uint32_t number);
  void endObject() { write("endobj\n"); }
  // A whole stream object, data compressed (/FlateDecode); extra goes into
  // its dictionary after /Length and /Filter.
  void streamObject(uint32_t number, std::string_view extra, std::string_view data);

  // Writes a section for the objects begun since the last one, with its
  // trailer. size is one more than the highest object number so far. The
  // last section ends the file with startxref and %%EOF; its trailer holds
  // the /ID, the hash of every byte before it.
  void writeXrefSection(uint32_t size, bool last);

 private:
  void printPart(std::string_view text) { write(text); }
  void printPart(int32_t value) { number(value); }
  void printPart(uint32_t value) { number(value); }
  void printPart(int64_t value) { number(value); }
  void printPart(uint64_t value) { number(static_cast<int64_t>(value)); }

  struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const;
  };

  // A stream on the workers, and what was written after it.
  struct Mark {  // an object's start, or a section, in the text after
    size_t at;
    uint32_t number;  // the object's; a section's size
    bool section;
  };
  struct Deferred {
    uint32_t number;
    std::string extra;
    std::string after;
    std::vector<Mark> marks;
  };

  bool deferring() const { return !deferred_.empty() && !replaying_; }
  bool onWorkers(size_t size);
  void deferStream(uint32_t number, std::string_view extra, std::string_view data);
  void writeOldest();
  void writeAllDeferred();
  void writeStream(uint32_t number, std::string_view extra, std::string_view packed);
  std::string_view deflate(std::string_view data);

  OutputSink& out_;
  std::string programName_;
  ContentHash hash_;
  std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor_;  // made on first use
  std::vector<char> packed_;  // the last stream compressed; as large as the largest
  uint64_t offset_ = 0;
  std::vector<std::pair<uint32_t, uint64_t>> pending_;  // object number, offset
  uint64_t previousSection_ = 0;
  bool anySection_ = false;
  StreamWorkers plan_;
  uint64_t inTurn_ = 0;  // bytes of streams compressed in turn
  std::unique_ptr<PageCompressor> workers_;
  std::deque<Deferred> deferred_;  // the streams on the workers, in order
  bool replaying_ = false;         // writing what was deferred
};

}  // namespace quillpage
