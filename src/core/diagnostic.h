// Every message of the program begins with the name it was invoked by.
#pragma once

#include <string>
#include <string_view>

namespace quillpage {

// "programName: text" and a line end.
inline std::string diagnostic(std::string_view programName, std::string_view text) {
  std::string line;
  line.reserve(programName.size() + text.size() + 3);
  line.append(programName).append(": ").append(text).push_back('\n');
  return line;
}

}  // namespace quillpage
