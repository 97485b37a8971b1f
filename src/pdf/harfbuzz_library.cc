#include "pdf/harfbuzz_library.h"

#include <dlfcn.h>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

[[noreturn]] void refuse(const std::string& programName, const std::string& why) {
  throw JobEnd{1, diagnostic(programName, why +
                                              "; a PDF embeds the glyphs of its fonts with the "
                                              "packages libharfbuzz0b and libharfbuzz-subset0, "
                                              "install them")};
}

void* open(const char* soname, const std::string& programName) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    refuse(programName, why != nullptr ? why : soname);
  }
  return library;  // it stays loaded for the run
}

template <typename Function>
void find(void* library, const char* name, Function& function, const std::string& programName) {
  void* symbol = ::dlsym(library, name);
  if (symbol == nullptr) refuse(programName, std::string("HarfBuzz has no ") + name);
  function = reinterpret_cast<Function>(symbol);
}

}  // namespace

HarfBuzzLibrary loadHarfBuzzLibrary(const char* soname, const char* subsetSoname,
                                    const std::string& programName) {
  void* base = open(soname, programName);
  void* subset = open(subsetSoname, programName);
  HarfBuzzLibrary f;
  find(base, "hb_blob_create", f.blobCreate, programName);
  find(base, "hb_blob_destroy", f.blobDestroy, programName);
  find(base, "hb_blob_get_data", f.blobGetData, programName);
  find(base, "hb_face_create", f.faceCreate, programName);
  find(base, "hb_face_destroy", f.faceDestroy, programName);
  find(base, "hb_face_get_glyph_count", f.faceGetGlyphCount, programName);
  find(base, "hb_face_reference_table", f.faceReferenceTable, programName);
  find(base, "hb_font_create", f.fontCreate, programName);
  find(base, "hb_font_destroy", f.fontDestroy, programName);
  find(base, "hb_font_get_glyph_from_name", f.fontGetGlyphFromName, programName);
  find(base, "hb_set_add", f.setAdd, programName);
  find(subset, "hb_subset_input_create_or_fail", f.inputCreate, programName);
  find(subset, "hb_subset_input_destroy", f.inputDestroy, programName);
  find(subset, "hb_subset_input_glyph_set", f.inputGlyphSet, programName);
  find(subset, "hb_subset_input_set", f.inputSet, programName);
  find(subset, "hb_subset_input_set_flags", f.inputSetFlags, programName);
  find(subset, "hb_subset_or_fail", f.subset, programName);
  return f;
}

const HarfBuzzLibrary& harfBuzzLibrary(const std::string& programName) {
  static const HarfBuzzLibrary library =
      loadHarfBuzzLibrary("libharfbuzz.so.0", "libharfbuzz-subset.so.0", programName);
  return library;
}

}  // namespace quillpage
