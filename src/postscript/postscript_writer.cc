#include "postscript/postscript_writer.h"

#include <cassert>
#include <cstring>

#include "core/literal.h"
#include "layout/text_decoder.h"
#include "postscript/document_text.h"
#include "postscript/prolog.h"

namespace quillpage {

char* putFormattedLineEnd(char* p, size_t blanks) {
  *p++ = ' ';
  p = formatDecimal(p, static_cast<int64_t>(blanks));
  std::memcpy(p, " L\n", 3);
  return p + 3;
}

namespace {

// " Y X" with a leading blank.
char* putPosition(char* p, int32_t y, int32_t x) {
  *p++ = ' ';
  p = formatDecimal(p, y);
  *p++ = ' ';
  return formatDecimal(p, x);
}

// " Y X" of every line slot of a page, the length in the last byte: the
// cursor stands at the same positions page after page, a pitch down a
// line, a column width and gap across a column.
std::vector<SlotText> makeSlots(const PageGeometry& g) {
  std::vector<SlotText> slots(static_cast<size_t>(g.columnSlots * g.columns));
  for (int32_t column = 0; column < g.columns; ++column) {
    int32_t x = g.marginLeft + column * (g.columnWidth + g.columnGap);
    for (int32_t line = 0; line < g.columnSlots; ++line) {
      SlotText& slot = slots[static_cast<size_t>(column * g.columnSlots + line)];
      char* end = putPosition(slot.data(), g.topY - line * g.linePitch, x);
      slot[23] = static_cast<char>(end - slot.data());
    }
  }
  return slots;
}

// One column's run (takeColumnLines), in a function of its own with the
// column's state local to it, so that its loop has the registers.
template <bool Numbered>
[[gnu::noinline]] uint32_t takeColumn(OutputSink& out, const ByteKernels& kernels,
                                      const SlotText* slot, uint32_t slotsLeft, size_t lineChars,
                                      LineNumberDigits& numbers, const PlainShape& shape,
                                      PlainLines& lines, uint32_t& lineNumber) {
  ColumnLines column(out, kernels.escapeCopy, slot, slotsLeft, lineChars, numbers);
  takeColumnLines<Numbered>(column, shape, lines, lineNumber);
  column.finish();
  return column.taken();
}

}  // namespace

PostScriptWriter::PostScriptWriter(OutputSink& out, const PageGeometry& geometry,
                                   const DocumentFacts& facts, const ByteKernels* kernels)
    : out_(out),
      geometry_(geometry),
      facts_(facts),
      kernels_(kernels),
      slots_(makeSlots(geometry)) {}

const SlotText& PostScriptWriter::slotText(const LineSlot& slot) const {
  assert(slot.line >= 0 && slot.line < geometry_.columnSlots);
  return slots_[static_cast<size_t>(slot.column * geometry_.columnSlots + slot.line)];
}

void PostScriptWriter::beginDocument() {
  fit_.emplace(geometry_, facts_, postScriptCoding(geometry_.encoding));
  writeProlog(out_, geometry_, facts_);
}

// Once an input: StartPage takes the same title literal on all its pages.
void PostScriptWriter::beginFile(std::string_view title) {
  std::u16string glyphs;
  decodeLineCodes(title, geometry_.encoding, false, glyphs);
  // A page section may be written without its prolog, as tests do.
  if (!fit_) fit_.emplace(geometry_, facts_, postScriptCoding(geometry_.encoding));
  std::optional<std::u16string> fitted = fit_->title(glyphs);
  title_ = fitted ? documentText(*fitted) : documentText(geometry_.encoding, title);
}

void PostScriptWriter::openPage(int32_t filePage, int32_t documentPage) {
  out_.write("%%Page: ");
  out_.number(filePage);
  out_.put(' ');
  out_.number(documentPage);
  out_.write("\n(");
  out_.number(filePage);
  out_.write(") ");
  out_.write(title_);
  out_.write(" StartPage\n");
}

void PostScriptWriter::putContinuation(const LineSlot& slot) {
  out_.commit(quillpage::putContinuation(out_.reserve(kContinuationRoom), slotText(slot)));
}

void PostScriptWriter::putText(const LineSlot& slot, size_t blanks, const char* text,
                               size_t length) {
  char* p = putLiteral(out_.reserve(literalRoom(length) + kLineEndRoom), text, length);
  out_.commit(putLineEnd(putSlot(p, slotText(slot)), blanks));
}

// "[runs] Y X N R": the runs stand side by side from column N. A piece of
// plane 0 is written as any other text.
void PostScriptWriter::putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                                 size_t length) {
  if (allInPlaneZero(glyphs, length)) {
    std::string bytes(glyphs, glyphs + length);
    putText(slot, blanks, bytes.data(), length);
    return;
  }
  char* p = putRuns(out_.reserve(runsRoom(length) + kLineEndRoom), glyphs, length);
  p = putSlot(p, slotText(slot));
  *p++ = ' ';
  out_.commit(quillpage::putText(formatDecimal(p, static_cast<int64_t>(blanks)), " R\n"));
}

void PostScriptWriter::putPlain(const LineSlot& slot, size_t blanks, const char* text,
                                size_t length) {
  char* p = out_.reserve(plainLiteralRoom(length) + kLineEndRoom);
  *p++ = '(';
  p = kernels_->escapeCopy(p, text, length);
  *p++ = ')';
  out_.commit(putLineEnd(putSlot(p, slotText(slot)), blanks));
}

void PostScriptWriter::putNumbered(const LineSlot& slot, uint32_t number, size_t blanks,
                                   const char* text, size_t length) {
  char* p = out_.reserve(numberedLiteralRoom(blanks, length) + kLineEndRoom);
  size_t leading;
  p = putNumberedLiteral(p, numbers_, number, blanks, text, length, kernels_->escapeCopy, leading);
  out_.commit(putLineEnd(putSlot(p, slotText(slot)), leading));
}

uint32_t PostScriptWriter::putColumn(const LineSlot& slot, uint32_t slotsLeft,
                                     const PlainShape& shape, PlainLines& lines,
                                     uint32_t& lineNumber) {
  auto take = shape.numbered ? takeColumn<true> : takeColumn<false>;
  return take(out_, *kernels_, &slotText(slot), slotsLeft, geometry_.lineChars, numbers_, shape,
              lines, lineNumber);
}

void PostScriptWriter::closePage() { out_.write("EndPage\n"); }

void PostScriptWriter::endDocument(int32_t pages) {
  out_.write("%%Trailer\n%%Pages: ");
  out_.number(pages);
  out_.put('\n');
}

}  // namespace quillpage
