// The option scan: applies one vector of argument words to Settings. A bad
// number is reported on standard error and its default kept; an unknown
// option or a missing value ends the run (JobEnd with status 1), and so do
// ?, h, V, --help and --version (status 0, or 1 when their text cannot be
// written).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cli/job.h"

namespace quillpage {

// Write their text and throw JobEnd: status 0, or 1 after a failed write
// (for the usage, with a message naming stdout).
[[noreturn]] void usage(Job& job);
// The full help of --help: every option by group, the environment, examples.
[[noreturn]] void help(Job& job);
std::string helpText(const std::string& programName);
[[noreturn]] void showVersion(Job& job);

// Reads a 16-bit option number: blanks and tabs, an optional sign, digits;
// the rest is ignored and no digits give 0. None when the number lies
// outside -32768 to 32767: a wrapped value would pass for another number.
std::optional<int16_t> readOptionNumber(std::string_view value);

// count: words in the vector, word 0 included. position: at word 0 on entry.
// On return count is the number of file words from position on (>= 1), or
// 0 when the words ran out. The word "--" ends the options and is skipped.
void parseOptions(Job& job, int& count, const char* const*& position);

}  // namespace quillpage
