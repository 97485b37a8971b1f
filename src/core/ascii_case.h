// Names given on the command line (paper types, encodings, formats, the
// ".pdf" of an output name) are matched without regard to ASCII case.
#pragma once

#include <algorithm>
#include <string_view>

namespace quillpage {

inline char foldAsciiLetter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, foldAsciiLetter, foldAsciiLetter);
}

}  // namespace quillpage
