// A fuzz run's PostScript or PDF document, made as the driver makes one:
// the geometry of its options, the prolog at a fixed date, every line
// through the page cursor, the trailer.
#pragma once

#include <string>
#include <string_view>

#include "core/byte_kernels.h"
#include "core/output_sink.h"
#include "core/settings.h"
#include "layout/document_facts.h"
#include "layout/geometry.h"
#include "layout/page_cursor.h"
#include "layout/paper.h"
#include "pdf/pdf_writer.h"
#include "postscript/postscript_writer.h"
#include "text/formatter.h"
#include "text/input_source.h"

namespace fuzzcheck {

struct PostScriptDocument {
  std::string text;
  uint16_t lineChars = 0;
};

// kernels: those of the fast path, null for every line the general way.
inline PostScriptDocument postScriptOf(const quillpage::Settings& s, quillpage::InputSource& in,
                                       std::string_view title,
                                       const quillpage::ByteKernels* kernels) {
  using namespace quillpage;
  PostScriptDocument document;
  OutputSink out(&document.text);
  const PaperType& paper = *findPaper(s.paperType);
  PageGeometry geometry;
  DocumentFacts facts = factsFromSettings(s, paper, computeGeometry(s, paper, geometry, "qp"));
  facts.title = "fuzz";
  facts.forName = "fuzz";
  facts.creator = "creator";
  facts.dates = {"Mon Dec 07 02:15:00 1992", "07 Dec 92", "02:15:00"};
  PostScriptWriter writer(out, geometry, facts, kernels);
  PageCursor cursor(geometry, writer, kernels);
  writer.beginDocument();
  formatFile(in, cursor, title, s.lineNumbers);
  cursor.endDocument();
  out.flush();
  document.lineChars = geometry.lineChars;
  return document;
}

// documentTitle: the document's own (its information), title: the file's.
inline std::string pdfOf(const quillpage::Settings& s, quillpage::InputSource& in,
                         std::string_view documentTitle, std::string_view title,
                         const quillpage::ByteKernels* kernels) {
  using namespace quillpage;
  std::string document;
  OutputSink out(&document);
  const PaperType& paper = *findPaper(s.paperType);
  PageGeometry geometry;
  DocumentFacts facts = factsFromSettings(s, paper, computeGeometry(s, paper, geometry, "qp"));
  facts.title = documentTitle;
  facts.creator = "creator";
  facts.dates = {"Mon Dec 07 02:15:00 1992", "07 Dec 92", "02:15:00"};
  PdfWriter writer(out, geometry, facts, kernels, "qp");
  PageCursor cursor(geometry, writer, kernels);
  writer.beginDocument();
  formatFile(in, cursor, title, s.lineNumbers);
  cursor.endDocument();
  out.flush();
  return document;
}

}  // namespace fuzzcheck
