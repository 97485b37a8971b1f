// The end-to-end cases of one topic: what the text of an input becomes in the document.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

std::vector<Case> textCases() {
  return {};
}

}  // namespace e2e
