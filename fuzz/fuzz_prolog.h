// The start of a fuzz run's PostScript document: the layout of its options
// and the prolog, at a fixed date, as every formatting target begins.
#pragma once

#include "core/output_sink.h"
#include "core/settings.h"
#include "layout/geometry.h"
#include "layout/paper.h"
#include "postscript/prolog.h"

namespace fuzzcheck {

inline void writeFuzzProlog(quillpage::OutputSink& out, const quillpage::Settings& s,
                            quillpage::LayoutState& layout) {
  using namespace quillpage;
  DocumentFontList fonts;
  PrologContext context{
      {"Mon Dec 07 02:15:00 1992", "07 Dec 92", "02:15:00"}, "fuzz", "creator", "qp"};
  const PaperType& paper = *findPaper(s.paperType);
  PrologFonts f = computeLayout(s, paper, layout, "qp");
  writeProlog(out, "fuzz", s, paper, layout, f, fonts, context);
}

}  // namespace fuzzcheck
