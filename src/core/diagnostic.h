// Every message of the program begins with the name it was invoked by.
#pragma once

#include <cstring>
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

// "name: system text" and a line end (no program name: the historic form
// of a file that cannot be opened or read); the text alone when name is
// empty.
inline std::string systemErrorText(std::string_view name, int error) {
  std::string text(name);
  if (!text.empty()) text += ": ";
  return text + std::strerror(error) + "\n";
}

}  // namespace quillpage
