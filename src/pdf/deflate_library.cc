#include "pdf/deflate_library.h"

#include <dlfcn.h>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

[[noreturn]] void refuse(const std::string& programName, const std::string& why) {
  throw JobEnd{1, diagnostic(programName, why +
                                              "; a PDF compresses its pages with the package "
                                              "libdeflate0, install it")};
}

template <typename Function>
void find(void* library, const char* name, Function& function, const std::string& programName) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) refuse(programName, std::string("libdeflate has no ") + name);
  function = reinterpret_cast<Function>(symbol);
}

}  // namespace

DeflateLibrary loadDeflateLibrary(const char* soname, const std::string& programName) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    refuse(programName, why != nullptr ? why : soname);
  }
  DeflateLibrary functions;
  find(library, "libdeflate_alloc_compressor", functions.allocCompressor, programName);
  find(library, "libdeflate_free_compressor", functions.freeCompressor, programName);
  find(library, "libdeflate_zlib_compress_bound", functions.zlibCompressBound, programName);
  find(library, "libdeflate_zlib_compress", functions.zlibCompress, programName);
  return functions;  // the library stays loaded for the run
}

const DeflateLibrary& deflateLibrary(const std::string& programName) {
  static const DeflateLibrary library = loadDeflateLibrary("libdeflate.so.0", programName);
  return library;
}

}  // namespace quillpage
