// The PostScript document: the prolog, a page section for every page
// ("%%Page:", StartPage, the line commands, EndPage) and the trailer. Each
// piece of a line is one command of the prolog's (T, L, R, K before a
// continued piece) at its slot's " Y X", made once for every slot of a
// page: positions repeat page after page. A piece with overstruck
// characters is a command a run: BL shows a run in bold, UL underlines
// columns; the page that first needs them defines them, with the bold
// face, so a document without them keeps its prolog and every page stands
// alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_kernels.h"
#include "core/output_sink.h"
#include "layout/document_facts.h"
#include "layout/document_writer.h"
#include "layout/geometry.h"
#include "layout/line_number.h"
#include "layout/title_fit.h"
#include "postscript/line_commands.h"

namespace quillpage {

class PostScriptWriter final : public DocumentWriter {
 public:
  // kernels: those of the fast path's pieces, null when none are sent.
  // Everything given outlives the writer.
  PostScriptWriter(OutputSink& out, const PageGeometry& geometry, const DocumentFacts& facts,
                   const ByteKernels* kernels);

  void beginDocument() override;
  void beginFile(std::string_view title) override;
  void openPage(int32_t filePage, int32_t documentPage) override;
  void putContinuation(const LineSlot& slot) override;
  void putText(const LineSlot& slot, size_t blanks, const char* text, size_t length) override;
  void putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                 size_t length) override;
  void putPlain(const LineSlot& slot, size_t blanks, const char* text, size_t length) override;
  void putNumbered(const LineSlot& slot, uint32_t number, size_t blanks, const char* text,
                   size_t length) override;
  void closePage() override;
  void endDocument(int32_t pages) override;

  bool takesColumns() const override { return true; }
  uint32_t putColumn(const LineSlot& slot, uint32_t slotsLeft, const PlainShape& shape,
                     PlainLines& lines, uint32_t& lineNumber) override;

 private:
  const SlotText& slotText(const LineSlot& slot) const;
  // Room for a command, with the continuation mark waiting for it in front.
  char* reserveCommand(size_t room);
  void putStyled(const LineSlot& slot, size_t blanks, const char16_t* glyphs, size_t length);
  // The runs of glyphs beyond plane 0 (document_text.h putRuns), by the
  // kernels when there are some.
  char* putGlyphRuns(char* p, const char16_t* glyphs, size_t length) const;

  OutputSink& out_;
  const PageGeometry& geometry_;
  const DocumentFacts& facts_;
  const ByteKernels* kernels_;
  std::vector<SlotText> slots_;  // column by column
  std::optional<TitleFit> fit_;  // made when the facts are final: at beginDocument
  std::string title_;  // of the current input, fitted to its room, as a document text
  LineNumberDigits numbers_;
  const SlotText* mark_ = nullptr;  // a continuation mark not yet written
  // On this page: the bold face and the procedures of styled runs.
  bool boldDefined_ = false;
  std::u16string unstyled_;  // a styled run's glyphs, without their styles
  std::string bytes_;        // a piece of plane 0 glyphs as the bytes it is shown as
};

}  // namespace quillpage
