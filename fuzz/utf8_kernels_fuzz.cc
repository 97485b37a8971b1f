// The decoding and run kernels over arbitrary bytes. The first byte moves
// the text within its buffer, so that the kernels' blocks fall at every
// offset; the rest is the line. Every kernel decodes it as the
// character-at-a-time way does, stops where it may only, reads nothing
// past its end (the text ends its own allocation), and writes its runs as
// putRuns does; and finds the line separators findLineSeparator finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_kernels.h"
#include "layout/plane_runs.h"
#include "layout/text_decoder.h"
#include "postscript/document_text.h"

using namespace quillpage;

namespace {

[[noreturn]] void fail(const char* kernel, const char* what) {
  std::fprintf(stderr, "%s: %s\n", kernel, what);
  std::abort();
}

void checkDecoding(const ByteKernels& kernels, std::string_view line, const std::u16string& want,
                   size_t wantMissing) {
  std::u16string got;
  size_t missing = decodeLineCodesWith(line, TextEncoding::utf8, false, got, &kernels, nullptr);
  if (got != want || missing != wantMissing) fail(kernels.name, "decodes otherwise");
  // The kernel alone on a copy that ends its allocation: what it takes is
  // a front of the line, decoded the same.
  auto copy = std::make_unique<uint8_t[]>(line.size());
  std::memcpy(copy.get(), line.data(), line.size());
  std::u16string out(line.size() + kDecodeSlack, u'\0');
  Utf8Decoded d = kernels.decodeUtf8(copy.get(), line.size(), glyphCodeTable(), out.data());
  if (d.bytes > line.size() || d.codes > d.bytes) fail(kernels.name, "took too much");
  std::u16string front;
  decodeLineCodesWith(line.substr(0, d.bytes), TextEncoding::utf8, false, front, nullptr, nullptr);
  if (out.substr(0, d.codes) != front) fail(kernels.name, "took a front otherwise");
}

void checkRuns(const ByteKernels& kernels, const std::u16string& codes) {
  std::string want(runsRoom(codes.size()), '\0');
  want.resize(static_cast<size_t>(putRuns(want.data(), codes.data(), codes.size()) - want.data()));
  std::vector<char16_t> exact(codes.begin(), codes.end());  // a read past it is caught
  std::string got(runsRoom(codes.size()) + kRunOverStore, '\0');
  got.resize(
      static_cast<size_t>(kernels.putRuns(got.data(), exact.data(), codes.size()) - got.data()));
  if (got != want) fail(kernels.name, "writes other runs");
}

void checkLine(std::string_view line) {
  std::u16string want;
  size_t wantMissing = decodeLineCodesWith(line, TextEncoding::utf8, false, want, nullptr, nullptr);
  std::u16string unstyledCodes;
  for (char16_t c : want) unstyledCodes.push_back(unstyled(c));
  for (const char* name : {"portable", "sse2", "avx2"}) {
    const ByteKernels* kernels = kernelsNamed(name);
    if (kernels == nullptr) continue;
    checkDecoding(*kernels, line, want, wantMissing);
    checkRuns(*kernels, unstyledCodes);
    size_t separator = findLineSeparator(line);
    if (kernels->findSeparator(line.data(), line.size()) !=
        (separator == std::string_view::npos ? line.size() : separator)) {
      fail(kernels->name, "finds another line separator");
    }
  }
}

}  // namespace

// The first byte: where the text stands in its buffer (its low four bits)
// and how much of its front is left out (the high four), so that its bytes
// meet the blocks at other offsets too.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  size_t shift = data[0] % 16;
  std::string buffer(shift, 'a');
  buffer.append(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string_view line = std::string_view(buffer).substr(shift);
  checkLine(line);
  checkLine(line.substr(std::min<size_t>(data[0] / 16, line.size())));
  return 0;
}
