// For unit tests: a PDF writer with the geometry and the facts of the
// options given, writing into a string. The facts may be changed until
// beginDocument.
#pragma once

#include <string>
#include <string_view>

#include "layout/document_facts.h"
#include "layout/geometry.h"
#include "pdf/pdf_writer.h"

namespace quillpage {

struct PdfForTests {
  explicit PdfForTests(Settings s, std::string fontFolder = std::string(kOpenTypeFontFolder))
      : settings(withFonts(std::move(s))),
        facts(factsFromSettings(
            settings, *findPaper(settings.paperType),
            computeGeometry(settings, *findPaper(settings.paperType), geometry, "test"))),
        writer(out, geometry, facts, nullptr, "test", std::move(fontFolder)) {
    facts.title = "notes.txt";
    facts.creator = "quillpage test";
    facts.when.tm_year = 92;
    facts.when.tm_mon = 11;
    facts.when.tm_mday = 7;
    facts.when.tm_wday = 1;
    facts.when.tm_hour = 2;
    facts.when.tm_min = 15;
    facts.dates = makeDateTexts(facts.when);
  }

  // A piece at x, y, as the page cursor hands it on.
  template <typename Char>
  void piece(int32_t x, int32_t y, size_t blanks, std::basic_string_view<Char> text,
             bool first = true) {
    LineSlot slot{x, y, 0, 0};
    if (!first) writer.putContinuation(slot);
    if constexpr (sizeof(Char) == 1) {
      writer.putText(slot, blanks, text.data(), text.size());
    } else {
      writer.putGlyphs(slot, blanks, text.data(), text.size());
    }
  }

  std::string finished() {
    out.flush();
    return bytes;
  }

  static Settings withFonts(Settings s) {
    if (!s.bodyFont) s.bodyFont = "Courier10";
    if (!s.titleFont) s.titleFont = "Courier-Bold10";
    return s;
  }

  Settings settings;
  PageGeometry geometry;
  DocumentFacts facts;
  std::string bytes;
  OutputSink out{&bytes};
  PdfWriter writer;
};

}  // namespace quillpage
