// The end-to-end cases of one topic: titles and banners that do not fit their room.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

std::vector<Case> titleCases() {
  return {};
}

}  // namespace e2e
