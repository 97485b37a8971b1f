#include "pdf/page_compressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/output_sink.h"
#include "pdf/pdf_check_for_tests.h"
#include "pdf/pdf_output.h"

namespace quillpage {
namespace {

// Pages as a writer makes them: of many sizes (none, a few bytes, a full
// page, one past what a batch takes), between page objects and the
// sections of the cross-reference table, and a font program at the end.
std::string documentOf(StreamWorkers plan) {
  std::string bytes;
  OutputSink sink(&bytes);
  {
    PdfOutput out(sink, "test", plan);
    out.write("%PDF-1.4\n");
    uint32_t number = 1;
    uint32_t seed = 12345;
    for (int page = 0; page < 3000; ++page) {
      seed = seed * 1103515245u + 12345u;
      size_t lines = page % 97 == 0 ? 0 : (seed >> 16) % 120;
      if (page == 1500) lines = 9000;  // larger than a batch: compressed in turn
      std::string content;
      for (size_t line = 0; line < lines; ++line) {
        content += "(line " + std::to_string(line * seed % 1000) + " of page " +
                   std::to_string(page) + ") Tj T*\n";
      }
      out.beginObject(number);
      out.print("<< /Type /Page /Contents ", number + 1, " 0 R >>\n");
      out.endObject();
      out.streamObject(number + 1, "", content);
      number += 2;
      if (page % 700 == 699) out.writeXrefSection(number, false);
    }
    out.streamObject(number, " /Length1 5", std::string(200000, 'f'));
    out.writeXrefSection(number + 1, true);
  }
  sink.flush();
  return bytes;
}

// The same bytes whether the streams are compressed in turn or on any
// number of workers, from the first stream on or after a few.
TEST(PageCompressor, DocumentIsTheSameOnAnyNumberOfWorkers) {
  std::string inTurn = documentOf({0, 0});
  for (StreamWorkers plan : {StreamWorkers{1, 0}, StreamWorkers{2, 0}, StreamWorkers{5, 0},
                             StreamWorkers{3, 100000}}) {
    EXPECT_TRUE(documentOf(plan) == inTurn) << plan.workers << " workers after " << plan.afterBytes;
  }
}

// Streams come back in order, each as a stream compressed alone.
TEST(PageCompressor, GivesStreamsBackInOrder) {
  PageCompressor workers(kFlateLevel, 3);
  std::vector<std::string> sent;
  size_t taken = 0;
  auto takeOne = [&] {
    std::string_view packed = workers.take();
    std::string data;
    ASSERT_TRUE(pdfcheck::inflate(packed, data));
    EXPECT_EQ(data, sent[taken]) << "stream " << taken;
    ++taken;
  };
  for (int i = 0; i < 2000; ++i) {
    while (workers.full()) takeOne();
    sent.push_back(std::string(static_cast<size_t>(i * 37 % 5000), static_cast<char>('a' + i % 26)) +
                   std::to_string(i));
    workers.add(sent.back());
    if (i % 3 == 0 && workers.ready()) takeOne();
  }
  while (workers.pending() > 0) takeOne();
  EXPECT_EQ(taken, sent.size());
}

// The threads of this process, as the kernel lists them.
size_t threadsRunning() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ++count;
  }
  return count;
}

// Each worker asked for is a thread once the first batch goes out.
TEST(PageCompressor, StartsAThreadAWorker) {
  for (int workers : {1, 2, 5}) {
    size_t before = threadsRunning();
    PageCompressor compressor(kFlateLevel, workers);
    const std::string page(70000, 'x');  // more than a batch holds
    compressor.add(page);
    compressor.add(page);
    EXPECT_EQ(threadsRunning() - before, static_cast<size_t>(workers)) << workers << " workers";
    while (compressor.pending() > 0) compressor.take();
  }
}

}  // namespace
}  // namespace quillpage
