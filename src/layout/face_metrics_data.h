// The table scripts/make_pdf_metrics writes into face_metrics_data.cc. Only
// face_metrics.cc reads it; everything else asks face_metrics.h.
#pragma once

#include <cstddef>

#include "layout/face_metrics.h"

namespace quillpage::face_data {

extern const FaceMetrics kFaces[];
extern const size_t kFaceCount;
extern const char kStandardEncoding[256][kGlyphNameRoom];  // "": no glyph

}  // namespace quillpage::face_data
