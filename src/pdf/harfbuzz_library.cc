/*
 * Fills a table of HarfBuzz function pointers by looking each function up by name at run time,
 * from the base library and its subsetter. Callers share one table, built on first use.
 */
#include "pdf/harfbuzz_library.h"

#include "core/loaded_library.h"

namespace quillpage {

HarfBuzzLibrary loadHarfBuzzLibrary(const char* soname, const char* subsetSoname,
                                    const std::string& programName) {
  // Both libraries get the same advice, so the message names both packages whichever one is
  // missing.
  const std::string remedy =
      "a PDF embeds the glyphs of its fonts with the packages libharfbuzz0b and "
      "libharfbuzz-subset0, install them";
  LoadedLibrary base(soname, "HarfBuzz", remedy, programName);
  LoadedLibrary subset(subsetSoname, "HarfBuzz", remedy, programName);
  HarfBuzzLibrary f;
  base.find("hb_blob_create", f.blobCreate);
  base.find("hb_blob_destroy", f.blobDestroy);
  base.find("hb_blob_get_data", f.blobGetData);
  base.find("hb_face_create", f.faceCreate);
  base.find("hb_face_destroy", f.faceDestroy);
  base.find("hb_face_get_glyph_count", f.faceGetGlyphCount);
  base.find("hb_face_reference_table", f.faceReferenceTable);
  base.find("hb_font_create", f.fontCreate);
  base.find("hb_font_destroy", f.fontDestroy);
  base.find("hb_font_get_glyph_from_name", f.fontGetGlyphFromName);
  base.find("hb_set_add", f.setAdd);
  // From here the functions come from the subsetter, a library apart from the base one.
  subset.find("hb_subset_input_create_or_fail", f.inputCreate);
  subset.find("hb_subset_input_destroy", f.inputDestroy);
  subset.find("hb_subset_input_glyph_set", f.inputGlyphSet);
  subset.find("hb_subset_input_set", f.inputSet);
  subset.find("hb_subset_input_set_flags", f.inputSetFlags);
  subset.find("hb_subset_or_fail", f.subset);
  return f;
}

const HarfBuzzLibrary& harfBuzzLibrary(const std::string& programName) {
  // Initialized once, even with several threads calling. Only the first call's programName reaches
  // the loader; if loading throws, the next call tries again.
  static const HarfBuzzLibrary library =
      loadHarfBuzzLibrary("libharfbuzz.so.0", "libharfbuzz-subset.so.0", programName);
  return library;
}

}  // namespace quillpage
