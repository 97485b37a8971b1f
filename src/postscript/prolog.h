// The beginning of the document: header comments, document settings, font
// definitions and the procedures every page section calls (K, L, T, M,
// Centre, StartPage, EndPage), with the decorations where they apply.
#pragma once

#include <string>
#include <string_view>

#include "core/settings.h"
#include "layout/font.h"
#include "layout/geometry.h"
#include "layout/paper.h"
#include "postscript/clock.h"
#include "core/output_sink.h"

namespace quillpage {

// What the prolog takes from outside the options: the clock, the user.
struct PrologContext {
  DateTexts dates;
  std::string forName;  // LOGNAME, else USER, else "Unknown"
  std::string creator;  // the version line
  std::string programName;
};

// Each name followed by one blank, the newest first.
void writeDocumentFonts(OutputSink& out, const DocumentFontList& list);

// REQUIRES: layout and f come from computeLayout for these settings, which
// the caller runs before the output is opened, so that a refused font
// (JobEnd) ends the run before anything is written.
void writeProlog(OutputSink& out, std::string_view title, const Settings& settings,
                 const PaperType& paper, const LayoutState& layout, const PrologFonts& f,
                 DocumentFontList& fonts, const PrologContext& context);

}  // namespace quillpage
