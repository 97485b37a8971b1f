/*
 * Looks up faces and glyph widths in constant tables: a linear scan finds the face by its exact
 * name, then a binary search finds the width of a glyph in it.
 */
#include "layout/face_metrics.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "layout/face_metrics_data.h"

namespace quillpage {

const FaceMetrics* findFaceMetrics(std::string_view name) {
  for (const FaceMetrics& face : std::span(face_data::kFaces, face_data::kFaceCount)) {
    if (name == face.name) return &face;
  }
  return nullptr;
}

int16_t glyphWidth(const FaceMetrics& face, const char* glyphName) {
  if (face.fixedWidth != 0) return face.fixedWidth;
  if (glyphName == nullptr) return face.missingWidth;
  std::span<const GlyphWidth> widths(face.widths, face.widthCount);
  // lower_bound stops at the first name not less than glyphName, so the widths must be in strcmp
  // order; the test after it tells a match from a mere neighbour.
  auto it = std::lower_bound(
      widths.begin(), widths.end(), glyphName,
      [](const GlyphWidth& w, const char* n) { return std::strcmp(w.name, n) < 0; });
  if (it == widths.end() || std::strcmp(it->name, glyphName) != 0) return face.missingWidth;
  return it->width;
}

const char* standardGlyphName(uint8_t code) {
  const char* name = face_data::kStandardEncoding[code];
  return name[0] != '\0' ? name : nullptr;
}

}  // namespace quillpage
