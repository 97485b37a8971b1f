// The fast path over arbitrary input bytes and options: every byte kernel
// writes exactly what the general way writes, whatever the block size the
// input is read in, in the PostScript and in the PDF (whose writer takes
// plain lines a column at a time too).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_document.h"
#include "fuzz_settings.h"

using namespace quillpage;

namespace {

// The common options, in any of the three encodings.
Settings settingsFrom(const uint8_t* options) {
  static const char* const kEncodings[] = {"ascii", "latin1", "utf-8"};
  Settings s = fuzzcheck::settingsFrom(options);
  s.encoding = kEncodings[options[2] / 101 % 3];
  return s;
}

InputSource inputOf(const std::string& input, size_t blockSize) {
  return InputSource(
      [&input, at = size_t{0}](char* data, size_t size) mutable -> ssize_t {
        size_t n = std::min(size, input.size() - at);
        std::memcpy(data, input.data() + at, n);
        at += n;
        return static_cast<ssize_t>(n);
      },
      blockSize);
}

// The PostScript and the PDF document, one after the other.
std::string format(const Settings& s, const std::string& input, size_t blockSize,
                   const ByteKernels* kernels) {
  InputSource forPostScript = inputOf(input, blockSize);
  InputSource forPdf = inputOf(input, blockSize);
  return fuzzcheck::postScriptOf(s, forPostScript, "fuzz", kernels).text +
         fuzzcheck::pdfOf(s, forPdf, "fuzz", "fuzz", kernels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Settings s = settingsFrom(data);
  size_t blockSize = 1 + data[4] * 37u;
  std::string input(reinterpret_cast<const char*>(data + 5), size - 5);
  std::string general = format(s, input, blockSize, nullptr);
  for (const char* name : {"portable", "sse2", "avx2"}) {
    const ByteKernels* kernels = kernelsNamed(name);
    if (kernels == nullptr) continue;
    if (format(s, input, blockSize, kernels) != general) {
      std::fprintf(stderr, "the %s kernel differs from the general way\n", name);
      std::abort();
    }
  }
  return 0;
}
