// A shared library loaded at run time, when a document first needs it, so
// that a run which never needs it never maps it. Every failure ends the job
// (status 1) saying what failed and which package to install.
#pragma once

#include <string>

namespace quillpage {

class LoadedLibrary {
 public:
  // name is how messages call the library; remedy ends every message
  // ("a PDF ... with the package ..., install it").
  LoadedLibrary(const char* soname, std::string name, std::string remedy,
                std::string programName);

  // Sets function to the library's symbol of that name.
  template <typename Function>
  void find(const char* symbol, Function& function) const {
    function = reinterpret_cast<Function>(address(symbol));
  }

 private:
  void* address(const char* symbol) const;
  [[noreturn]] void refuse(const std::string& why) const;

  std::string name_;
  std::string remedy_;
  std::string programName_;
  void* handle_;  // stays loaded for the run
};

}  // namespace quillpage
