// libdeflate, loaded when the first PDF stream is compressed rather than
// when the program starts, so that a run that makes PostScript maps and
// relocates nothing of it.
#pragma once

#include <libdeflate.h>

#include <string>

namespace quillpage {

struct DeflateLibrary {
  decltype(&libdeflate_alloc_compressor) allocCompressor = nullptr;
  decltype(&libdeflate_free_compressor) freeCompressor = nullptr;
  decltype(&libdeflate_zlib_compress_bound) zlibCompressBound = nullptr;
  decltype(&libdeflate_zlib_compress) zlibCompress = nullptr;
};

// The library of the Debian package libdeflate0, loaded once. Throws
// JobEnd naming the package when it cannot be loaded.
const DeflateLibrary& deflateLibrary(const std::string& programName);

// Loads soname and finds the functions; for deflateLibrary and its tests.
DeflateLibrary loadDeflateLibrary(const char* soname, const std::string& programName);

}  // namespace quillpage
