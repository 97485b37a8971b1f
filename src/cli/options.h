// The option scan: applies one vector of argument words to Settings. It
// reports bad options on standard error and goes on; only ?, h and V end
// the run (by throwing JobEnd with status 0).
#pragma once

#include <cstdint>
#include <string_view>

#include "cli/job.h"

namespace quillpage {

// Write their text and throw JobEnd with status 0.
[[noreturn]] void usage(Job& job);
[[noreturn]] void showVersion(Job& job);

// Reads a 16-bit option number: blanks and tabs, an optional sign, digits;
// the rest is ignored and no digits give 0. Wraps modulo 65536.
int16_t readOptionNumber(std::string_view value);

// count: words in the vector, word 0 included. position: at word 0 on entry.
// On return count is the number of file words from position on (>= 1), 0
// when the words ran out, or -1 after an unknown option letter.
void parseOptions(Job& job, int& count, const char* const*& position);

}  // namespace quillpage
