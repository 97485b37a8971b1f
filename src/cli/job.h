// The records of one run, owned by the driver and passed by reference:
// nothing of a run outlives it or leaks into the next.
#pragma once

#include <string>

#include "core/settings.h"
#include "core/text_stream.h"

namespace quillpage {

struct Job {
  std::string programName;  // first word of every diagnostic
  TextStream& out;          // standard output: the usage text
  TextStream& err;          // standard error: diagnostics, the version line
  Settings settings;
  bool inputFailed = false;  // an input could not be opened or read: the run ends with 1
};

}  // namespace quillpage
