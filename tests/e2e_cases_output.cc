// The end-to-end cases of one topic: where the document goes and what an output file keeps.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

std::vector<Case> outputCases() {
  return {};
}

}  // namespace e2e
