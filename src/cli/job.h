// The records of one run, owned by the driver and passed by reference:
// nothing of a run outlives it or leaks into the next.
#pragma once

#include <ostream>
#include <string>

#include "core/settings.h"

namespace quillpage {

struct Job {
  std::string programName;  // first word of every diagnostic
  std::ostream& out;        // standard output: the usage text
  std::ostream& err;        // standard error: diagnostics, the version line
  Settings settings;
  bool inputFailed = false;  // an input could not be opened or read: the run ends with 1
};

}  // namespace quillpage
