// The option scan over arbitrary argument vectors: the input is cut into
// words at NUL bytes. Whatever the words, the settings keep their
// invariants, the scan reads no word beyond the vector, and it ends only
// for an informational option or a usage error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/options.h"
#include "core/job_end.h"
#include "core/text_stream.h"

using namespace quillpage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words{"qp"};
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  words.push_back(word);
  // An exact-size vector, so reading past its end is caught.
  auto* vector = new const char*[words.size()];
  for (size_t i = 0; i < words.size(); ++i) vector[i] = words[i].c_str();
  StringTextStream out, err;
  Job job{"qp", out, err, {}};
  int count = static_cast<int>(words.size());
  const char* const* position = vector;
  bool ended = false;
  try {
    parseOptions(job, count, position);
  } catch (const JobEnd& end) {
    ended = true;
    // Informational options end with 0 and nothing to say; usage errors
    // with 1 and one message.
    bool usageError = end.diagnostic.find("unknown option") != std::string::npos ||
                      end.diagnostic.find("option requires argument") != std::string::npos;
    if (end.status == 0 ? !end.diagnostic.empty() : end.status != 1 || !usageError) std::abort();
  }
  const Settings& s = job.settings;
  if (s.copies < 1 || s.linesPerColumn < 0 || s.tabStop < 1) std::abort();
  if (s.columns != 1 && s.columns != 2) std::abort();
  if (!ended) {
    ptrdiff_t at = position - vector;
    if (count < 0 || at < 0 || at >= static_cast<ptrdiff_t>(words.size())) std::abort();
    if (count > 0 && at + count != static_cast<ptrdiff_t>(words.size())) std::abort();
  }
  delete[] vector;
  return 0;
}
