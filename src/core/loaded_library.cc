/*
 * Opens a shared library in the constructor and looks up symbols in it, turning either failure
 * into a JobEnd of status 1 whose text ends with the remedy.
 */
#include "core/loaded_library.h"

#include <dlfcn.h>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

LoadedLibrary::LoadedLibrary(const char* soname, std::string name, std::string remedy,
                             std::string programName)
    : name_(std::move(name)), remedy_(std::move(remedy)), programName_(std::move(programName)) {
  // RTLD_NOW makes an unresolved symbol fail here, not at a later call.
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = ::dlerror();
    refuse(why != nullptr ? why : soname);
  }
}

void* LoadedLibrary::address(const char* symbol) const {
  void* found = ::dlsym(handle_, symbol);
  if (found == nullptr) refuse(name_ + " has no " + symbol);
  return found;
}

void LoadedLibrary::refuse(const std::string& why) const {
  throw JobEnd{1, diagnostic(programName_, why + "; " + remedy_)};
}

}  // namespace quillpage
