// The gaudy header (grey boxes with the date, the title, the page label)
// and the classification banners, drawn where layout/decorations.h puts
// them. Everything is drawn by procedures of the prolog, so these write
// only prolog lines; pages need no knowledge of them. runs: the texts are
// UTF-8 and may be several runs (CentreA and Sh measure and show them with
// the face's fonts of every plane).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/output_sink.h"
#include "layout/clock.h"
#include "layout/decorations.h"
#include "layout/geometry.h"

namespace quillpage {

void writeGaudyFonts(OutputSink& out, const PageFonts& fonts);
void writeGaudyProcedures(OutputSink& out, const Decorations& d);
// classification: the banner as a document text (documentText); size: the
// banner's, which is smaller than the font's for a banner too wide.
void writeClassificationDefinitions(OutputSink& out, std::string_view fontName, int32_t size,
                                    std::string_view classification);

// Lines of StartPage. headerText: a document text, when there is one.
void writeTopBanner(OutputSink& out, const Decorations& d, bool runs);
void writeGaudyHeader(OutputSink& out, const Decorations& d, bool runs,
                      const std::optional<std::string>& headerText, const DateTexts& dates);

// Pieces of EndPage.
void writeColumnDivider(OutputSink& out, const Decorations& d);
void writeBottomBanner(OutputSink& out, const Decorations& d, bool runs);

}  // namespace quillpage
