// HarfBuzz and its subsetter, loaded when the first face is embedded rather
// than when the program starts, so that a run that embeds nothing maps and
// relocates nothing of them.
#pragma once

#include <hb-subset.h>
#include <hb.h>

#include <string>

namespace quillpage {

struct HarfBuzzLibrary {
  // libharfbuzz
  decltype(&hb_blob_create) blobCreate = nullptr;
  decltype(&hb_blob_destroy) blobDestroy = nullptr;
  decltype(&hb_blob_get_data) blobGetData = nullptr;
  decltype(&hb_face_create) faceCreate = nullptr;
  decltype(&hb_face_destroy) faceDestroy = nullptr;
  decltype(&hb_face_get_glyph_count) faceGetGlyphCount = nullptr;
  decltype(&hb_face_reference_table) faceReferenceTable = nullptr;
  decltype(&hb_font_create) fontCreate = nullptr;
  decltype(&hb_font_destroy) fontDestroy = nullptr;
  decltype(&hb_font_get_glyph_from_name) fontGetGlyphFromName = nullptr;
  decltype(&hb_set_add) setAdd = nullptr;
  // libharfbuzz-subset
  decltype(&hb_subset_input_create_or_fail) inputCreate = nullptr;
  decltype(&hb_subset_input_destroy) inputDestroy = nullptr;
  decltype(&hb_subset_input_glyph_set) inputGlyphSet = nullptr;
  decltype(&hb_subset_input_set) inputSet = nullptr;
  decltype(&hb_subset_input_set_flags) inputSetFlags = nullptr;
  decltype(&hb_subset_or_fail) subset = nullptr;
};

// The libraries of the Debian packages libharfbuzz0b and libharfbuzz-subset0,
// loaded once. Throws JobEnd naming the packages when they cannot be loaded.
const HarfBuzzLibrary& harfBuzzLibrary(const std::string& programName);

// Loads the two sonames and finds the functions; for harfBuzzLibrary and its
// tests.
HarfBuzzLibrary loadHarfBuzzLibrary(const char* soname, const char* subsetSoname,
                                    const std::string& programName);

}  // namespace quillpage
