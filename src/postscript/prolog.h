// The beginning of the document: header comments, document settings, font
// definitions and the procedures every page section calls (K, L, T, M,
// Centre, StartPage, EndPage), with the decorations where they apply.
#pragma once

#include "core/output_sink.h"
#include "layout/document_facts.h"
#include "layout/font.h"
#include "layout/geometry.h"

namespace quillpage {

// Each name followed by one blank, the newest first.
void writeDocumentFonts(OutputSink& out, const DocumentFontList& list);

// REQUIRES: geometry and facts.fonts come from computeGeometry, which the
// caller runs before the output is opened, so that a refused font (JobEnd)
// ends the run before anything is written.
void writeProlog(OutputSink& out, const PageGeometry& geometry, const DocumentFacts& facts);

}  // namespace quillpage
