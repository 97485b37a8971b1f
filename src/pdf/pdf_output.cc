#include "pdf/pdf_output.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/worker_thread.h"
#include "pdf/page_compressor.h"

namespace quillpage {

namespace {

// An entry is exactly 20 bytes: ten digits of offset, the generation, the
// kind and a two-byte line end.
constexpr size_t kEntryLength = 20;
constexpr uint64_t kLargestOffset = 9999999999u;

char* putEntry(char* p, uint64_t offset) {
  for (int i = 9; i >= 0; --i) {
    p[i] = static_cast<char>('0' + offset % 10);
    offset /= 10;
  }
  std::string_view rest = " 00000 n \n";
  std::copy(rest.begin(), rest.end(), p + 10);
  return p + kEntryLength;
}

uint64_t littleEndianWord(const char* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;  // the same value on every machine, so the same /ID
}

// Every bit of the input moves about half the bits of the output.
uint64_t finalMix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDu;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53u;
  return h ^ (h >> 33);
}

}  // namespace

void ContentHash::mix(uint64_t word) {
  a_ = std::rotl(a_ ^ (word * 0x87C37B91114253D5u), 31) * 0x4CF5AD432745937Fu;
  b_ = std::rotl(b_ ^ (word * 0x9E3779B97F4A7C15u), 27) * 0xD6E8FEB86659FD93u;
}

void ContentHash::add(const char* data, size_t length) {
  length_ += length;
  if (tailUsed_ > 0) {
    size_t take = std::min(length, tail_.size() - tailUsed_);
    std::memcpy(tail_.data() + tailUsed_, data, take);
    tailUsed_ += take;
    data += take;
    length -= take;
    if (tailUsed_ < tail_.size()) return;
    mix(littleEndianWord(tail_.data()));
    tailUsed_ = 0;
  }
  for (; length >= 8; data += 8, length -= 8) mix(littleEndianWord(data));
  std::memcpy(tail_.data(), data, length);
  tailUsed_ = length;
}

std::array<uint64_t, 2> ContentHash::value() const {
  ContentHash h = *this;
  if (h.tailUsed_ > 0) {
    std::memset(h.tail_.data() + h.tailUsed_, 0, h.tail_.size() - h.tailUsed_);
    h.mix(littleEndianWord(h.tail_.data()));  // the length tells the padding apart
  }
  uint64_t a = h.a_ ^ h.length_, b = h.b_ ^ h.length_;
  a += b;
  b += a;
  a = finalMix(a);
  b = finalMix(b);
  a += b;
  b += a;
  return {a, b};
}

StreamWorkers streamWorkers() {
  constexpr int kMostWorkers = 6;
  constexpr uint64_t kInTurnFirst = 256 * 1024;  // some 60 pages
  int cpus = usableCpus();
  return {cpus > 1 ? std::min(cpus - 1, kMostWorkers) : 0, kInTurnFirst};
}

PdfOutput::PdfOutput(OutputSink& out, std::string programName, StreamWorkers plan)
    : out_(out), programName_(std::move(programName)), plan_(plan) {}

PdfOutput::~PdfOutput() = default;

void PdfOutput::FreeCompressor::operator()(libdeflate_compressor* compressor) const {
  libdeflate_free_compressor(compressor);
}

std::string_view PdfOutput::deflate(std::string_view data) {
  if (!compressor_) {
    compressor_.reset(libdeflate_alloc_compressor(kFlateLevel));
    if (!compressor_) throw std::bad_alloc();
  }
  size_t room = libdeflate_zlib_compress_bound(compressor_.get(), data.size());
  if (packed_.size() < room) packed_.resize(room);
  size_t size = libdeflate_zlib_compress(compressor_.get(), data.data(), data.size(),
                                         packed_.data(), packed_.size());
  // The bound always has room, so 0 (no room) cannot happen.
  return {packed_.data(), size};
}

void PdfOutput::number(int64_t value) {
  char digits[20];
  char* end = formatDecimal(digits, value);
  write(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void PdfOutput::beginObject(uint32_t number) {
  if (deferring()) {  // its "N 0 obj" is written when the mark is
    Deferred& d = deferred_.back();
    d.marks.push_back({d.after.size(), number, false});
    return;
  }
  if (offset_ > kLargestOffset) {
    throw JobEnd{1, diagnostic(programName_,
                               "the PDF document grew past the 10-digit offsets "
                               "of its cross-reference table")};
  }
  pending_.emplace_back(number, offset_);
  print(number, " 0 obj\n");
}

void PdfOutput::streamObject(uint32_t number, std::string_view extra, std::string_view data) {
  if (onWorkers(data.size())) {
    deferStream(number, extra, data);
    return;
  }
  writeAllDeferred();  // a stream in turn comes after those on the workers
  writeStream(number, extra, deflate(data));
}

void PdfOutput::writeStream(uint32_t number, std::string_view extra, std::string_view packed) {
  beginObject(number);
  print("<< /Length ", static_cast<uint64_t>(packed.size()), " /Filter /FlateDecode", extra,
        " >>\nstream\n");
  write(packed);
  write("\nendstream\nendobj\n");
}

// The workers start once the first streams were compressed in turn; a
// stream too large for their batches is compressed in turn.
bool PdfOutput::onWorkers(size_t size) {
  if (plan_.workers == 0 || size > PageCompressor::kLargestStream) return false;
  if (!workers_) {
    if (inTurn_ < plan_.afterBytes) {
      inTurn_ += size;
      return false;
    }
    workers_ = std::make_unique<PageCompressor>(kFlateLevel, plan_.workers);
  }
  return true;
}

void PdfOutput::deferStream(uint32_t number, std::string_view extra, std::string_view data) {
  while (workers_->full()) writeOldest();
  workers_->add(data);
  deferred_.push_back({number, std::string(extra), {}, {}});
  while (workers_->ready()) writeOldest();
}

// The oldest stream on the workers, once compressed, and what was written
// after it, its objects noted at the offsets they now have.
void PdfOutput::writeOldest() {
  std::string_view packed = workers_->take();
  Deferred d = std::move(deferred_.front());
  deferred_.pop_front();
  struct Replaying {
    bool& flag;
    explicit Replaying(bool& f) : flag(f) { flag = true; }
    ~Replaying() { flag = false; }
  } replaying(replaying_);
  writeStream(d.number, d.extra, packed);
  size_t at = 0;
  for (const Mark& mark : d.marks) {
    write(std::string_view(d.after).substr(at, mark.at - at));
    at = mark.at;
    if (mark.section) {
      writeXrefSection(mark.number, false);
    } else {
      beginObject(mark.number);
    }
  }
  write(std::string_view(d.after).substr(at));
}

void PdfOutput::writeAllDeferred() {
  while (!deferred_.empty()) writeOldest();
}

void PdfOutput::writeXrefSection(uint32_t size, bool last) {
  if (last) writeAllDeferred();
  if (deferring()) {
    Deferred& d = deferred_.back();
    d.marks.push_back({d.after.size(), size, true});
    return;
  }
  std::sort(pending_.begin(), pending_.end());
  uint64_t start = offset_;
  write("xref\n");
  if (!anySection_) pending_.insert(pending_.begin(), {0, 0});  // the head of the free list
  for (size_t i = 0; i < pending_.size();) {
    size_t j = i + 1;
    while (j < pending_.size() && pending_[j].first == pending_[j - 1].first + 1) ++j;
    print(pending_[i].first, " ", static_cast<uint64_t>(j - i), "\n");
    for (; i < j; ++i) {
      char entry[kEntryLength];
      if (pending_[i].first == 0) {
        write("0000000000 65535 f \n");
      } else {
        putEntry(entry, pending_[i].second);
        write(std::string_view(entry, kEntryLength));
      }
    }
  }
  print("trailer\n<< /Size ", size, " /Root 1 0 R /Info 2 0 R");
  if (anySection_) print(" /Prev ", previousSection_);
  if (last) {
    // Two equal strings: the document was never changed after it was made.
    std::array<uint64_t, 2> id = hash_.value();
    std::string hex;
    for (uint64_t half : id) {
      for (int shift = 60; shift >= 0; shift -= 4) hex += "0123456789ABCDEF"[(half >> shift) & 15];
    }
    print("\n/ID [<", hex, "> <", hex, ">]");
  }
  write(" >>\n");
  if (last) print("startxref\n", start, "\n%%EOF\n");
  pending_.clear();
  previousSection_ = start;
  anySection_ = true;
}

}  // namespace quillpage
