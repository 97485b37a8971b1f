// The gaudy header (grey boxes with the date, the title, the page label)
// and the classification banners. Everything is drawn by procedures of the
// prolog, so these write only prolog lines; pages need no knowledge of them.
#pragma once

#include <optional>
#include <string>

#include "layout/geometry.h"
#include "layout/paper.h"
#include "postscript/clock.h"
#include "core/output_sink.h"

namespace quillpage {

void writeGaudyFonts(OutputSink& out, const PrologFonts& fonts);
void writeGaudyProcedures(OutputSink& out, const LayoutState& layout, const PaperType& paper);
void writeClassificationDefinitions(OutputSink& out, const LayoutState& layout,
                                    const PrologFonts& fonts);

// Lines of StartPage.
void writeTopBanner(OutputSink& out, const LayoutState& layout);
void writeGaudyHeader(OutputSink& out, const LayoutState& layout, const PaperType& paper,
                      const PrologFonts& fonts, const std::optional<std::string>& headerText,
                      const DateTexts& dates);

// Pieces of EndPage.
void writeColumnDivider(OutputSink& out, const LayoutState& layout, const PaperType& paper);
void writeBottomBanner(OutputSink& out, const LayoutState& layout);

}  // namespace quillpage
