// The end-to-end cases of one topic: option values out of the range of their settings.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

std::vector<Case> valueCases() {
  return {};
}

}  // namespace e2e
