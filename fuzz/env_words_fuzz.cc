// The QUILLPAGE word splitter over arbitrary bytes: the words it returns,
// with the blanks and tabs between them, give back the text; nothing is
// read past its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/env_options.h"
#include "core/text_stream.h"

using namespace quillpage;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The variable's value is a C string: it ends at the first NUL.
  std::string original(reinterpret_cast<const char*>(data), size);
  original = original.substr(0, original.find('\0'));
  // An exact-size copy, so a read past the terminating NUL is caught.
  char* text = new char[original.size() + 1];
  std::memcpy(text, original.c_str(), original.size() + 1);
  StringTextStream err;
  size_t covered = 0;  // characters of the text accounted for
  char* cursor = text;
  while (char* word = nextEnvWord(cursor, err)) {
    size_t start = static_cast<size_t>(word - text);
    size_t length = std::strlen(word);
    if (start < covered || start + length > original.size()) std::abort();
    for (size_t i = covered; i < start; ++i) {
      if (original[i] != ' ' && original[i] != '\t') std::abort();
    }
    if (original.compare(start, length, word) != 0 || length == 0) std::abort();
    covered = start + length;
    if (covered < original.size()) {  // the blank or tab that ended it
      if (original[covered] != ' ' && original[covered] != '\t') std::abort();
      ++covered;
    }
  }
  for (size_t i = covered; i < original.size(); ++i) {
    if (original[i] != ' ' && original[i] != '\t') std::abort();
  }
  // At most one warning, and only for the last word.
  std::string warnings = err.str();
  if (!warnings.empty() && warnings != "unmatched quote in QUILLPAGE environment variable\n") {
    std::abort();
  }
  delete[] text;
  return 0;
}
