/*
 * Binds the four libdeflate entry points at run time and hands every caller the same table of
 * them, built from one fixed soname.
 */
#include "pdf/deflate_library.h"

#include "core/loaded_library.h"

namespace quillpage {

DeflateLibrary loadDeflateLibrary(const char* soname, const std::string& programName) {
  LoadedLibrary library(soname, "libdeflate",
                        "a PDF compresses its pages with the package libdeflate0, install it",
                        programName);
  DeflateLibrary functions;
  library.find("libdeflate_alloc_compressor", functions.allocCompressor);
  library.find("libdeflate_free_compressor", functions.freeCompressor);
  library.find("libdeflate_zlib_compress_bound", functions.zlibCompressBound);
  library.find("libdeflate_zlib_compress", functions.zlibCompress);
  return functions;
}

const DeflateLibrary& deflateLibrary(const std::string& programName) {
  // The static is set on the first call, so a later programName is ignored; a load that throws
  // leaves it unset and the next call tries again.
  static const DeflateLibrary library = loadDeflateLibrary("libdeflate.so.0", programName);
  return library;
}

}  // namespace quillpage
