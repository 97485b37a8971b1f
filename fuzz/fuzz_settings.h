// The options of a fuzz run, taken from the first four bytes of its input,
// so that every target explores the same layouts: columns, orientation,
// numbers, wrapping, gaudy header, header on or off, a banner, paper, tab
// stop, line limit and body size. Targets change what they look at beyond.
#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"

namespace fuzzcheck {

// REQUIRES: four bytes at options.
inline quillpage::Settings settingsFrom(const uint8_t* options) {
  quillpage::Settings s;
  uint8_t flags = options[0];
  s.columns = (flags & 1) ? 2 : 1;
  s.rotated = flags & 2;
  s.lineNumbers = flags & 4;
  s.wrapLines = !(flags & 8);
  s.gaudy = flags & 16;
  s.showHeader = !(flags & 32);
  if (flags & 64) s.classification = "FUZZ (X)";
  s.paperType = (flags & 128) ? "us" : "a4";
  s.tabStop = static_cast<int16_t>(1 + options[1] % 20);
  s.linesPerColumn = static_cast<int16_t>(options[2] % 101);
  s.bodyFont = "Courier" + std::to_string(5 + options[3] % 26);
  s.titleFont = "Courier-Bold10";
  return s;
}

}  // namespace fuzzcheck
