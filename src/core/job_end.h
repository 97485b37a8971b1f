// The one way a run ends early. Library code throws it; main catches it,
// writes the diagnostic, flushes the streams and returns the status.
#pragma once

#include <string>

namespace quillpage {

struct JobEnd {
  int status;
  std::string diagnostic;  // written to standard error as it stands; may be empty
};

}  // namespace quillpage
