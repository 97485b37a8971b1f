#include "postscript/postscript_writer.h"

#include <cassert>
#include <cstring>

#include "core/literal.h"
#include "layout/plane_runs.h"
#include "layout/text_decoder.h"
#include "postscript/document_text.h"
#include "postscript/font_planes.h"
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

// The bold body face under BodyB (and BodyB1 up, BodyBA, in a document of
// several planes), re-encoded as the prolog's faces are; BL shows a run of
// plane 0 in it as L does, BR a text of runs as R does; UL draws the line
// under W columns from column N: "Y X N W UL". The line lies where Courier
// draws its underscore.
void writeStyleDefinitions(OutputSink& out, const PageGeometry& g) {
  int planes = documentPlanes(g.encoding);
  if (planes == 0) {
    out.print("/BodyB /Courier-Bold findfont ", g.bodySize, " scalefont def\n");
  } else {
    for (int plane = 0; plane < planes; ++plane) {
      out.print("/FB-P", plane, " P", plane, " /Courier-Bold RE\n");
    }
    out.print("/BodyB /FB-P0 findfont ", g.bodySize, " scalefont def\n");
  }
  if (planes > 1) {
    for (int plane = 1; plane < planes; ++plane) {
      out.print("/BodyB", plane, " /FB-P", plane, " findfont ", g.bodySize, " scalefont def\n");
    }
    out.write("/BodyBA [BodyB");
    for (int plane = 1; plane < planes; ++plane) out.print(" BodyB", plane);
    out.write(
        "] def\n"
        "/BR { CW mul add /Rx exch def /Ry exch def 0 exch\n"
        "      { dup type /stringtype eq\n"
        "        { exch dup CW mul Rx add Ry moveto 1 index length add exch show }\n"
        "        { BodyBA exch get setfont } ifelse } forall pop BodyF setfont } def\n");
  }
  out.write("/BL { BodyB setfont L BodyF setfont } def\n");
  out.print("/UL { CW mul 4 1 roll CW mul add exch ", g.bodySize / 10,
            " sub gsave newpath moveto 0 rlineto ", g.bodySize / 20,
            " setlinewidth stroke grestore } def\n");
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
  boldDefined_ = false;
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

// The mark goes in front of the piece's command when that is written, so
// that what a piece defines first (the bold face of a page) stands before
// the whole command.
void PostScriptWriter::putContinuation(const LineSlot& slot) { mark_ = &slotText(slot); }

char* PostScriptWriter::reserveCommand(size_t room) {
  char* p = out_.reserve(room + kContinuationRoom);
  if (mark_ != nullptr) [[unlikely]] {
    p = quillpage::putContinuation(p, *mark_);
    mark_ = nullptr;
  }
  return p;
}

void PostScriptWriter::putText(const LineSlot& slot, size_t blanks, const char* text,
                               size_t length) {
  char* p = putLiteral(reserveCommand(literalRoom(length) + kLineEndRoom), text, length);
  out_.commit(putLineEnd(putSlot(p, slotText(slot)), blanks));
}

// "[runs] Y X N R": the runs stand side by side from column N. A piece of
// plane 0 is written as any other text.
void PostScriptWriter::putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                                 size_t length) {
  unsigned all = glyphBits(glyphs, length);
  if ((all & kGlyphStyles) != 0) [[unlikely]] {
    putStyled(slot, blanks, glyphs, length);
    return;
  }
  if (all < 0x100) {  // allInPlaneZero
    bytes_.assign(glyphs, glyphs + length);
    putText(slot, blanks, bytes_.data(), length);
    return;
  }
  char* p = putGlyphRuns(reserveCommand(runsRoom(length) + kLineEndRoom), glyphs, length);
  p = putSlot(p, slotText(slot));
  *p++ = ' ';
  out_.commit(quillpage::putText(formatDecimal(p, static_cast<int64_t>(blanks)), " R\n"));
}

// A command a run of one style and one for each underlined stretch, each
// at its column from the slot.
void PostScriptWriter::putStyled(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                                 size_t length) {
  if (!boldDefined_) {
    writeStyleDefinitions(out_, geometry_);
    boldDefined_ = true;
  }
  const SlotText& at = slotText(slot);
  // "Y X" without the slot's leading blank, which only a command after a
  // literal wants.
  std::string_view position(at.data() + 1, static_cast<size_t>(at[23]) - 1);
  for (size_t i = 0; i < length;) {
    size_t end = styleRunEnd(glyphs, i, length, kBoldGlyph);
    bool bold = (glyphs[i] & kBoldGlyph) != 0;
    unstyled_.clear();
    for (size_t k = i; k < end; ++k) unstyled_.push_back(unstyled(glyphs[k]));
    size_t n = unstyled_.size();
    bool runs = !allInPlaneZero(unstyled_.data(), n);
    char* p = reserveCommand(runsRoom(n) + kLineEndRoom);
    if (runs) {
      p = putGlyphRuns(p, unstyled_.data(), n);
    } else {
      bytes_.assign(unstyled_.begin(), unstyled_.end());
      p = putLiteral(p, bytes_.data(), n);
    }
    p = putSlot(p, at);
    *p++ = ' ';
    p = formatDecimal(p, static_cast<int64_t>(blanks + i));
    p = quillpage::putText(p, runs ? (bold ? " BR\n" : " R\n") : (bold ? " BL\n" : " L\n"));
    out_.commit(p);
    i = end;
  }
  for (size_t i = 0; i < length;) {
    size_t end = styleRunEnd(glyphs, i, length, kUnderlinedGlyph);
    if ((glyphs[i] & kUnderlinedGlyph) != 0) {
      out_.print(position, " ", static_cast<int32_t>(blanks + i), " ",
                 static_cast<int32_t>(end - i), " UL\n");
    }
    i = end;
  }
}

// The line end's room takes what the kernel stores past the runs.
char* PostScriptWriter::putGlyphRuns(char* p, const char16_t* glyphs, size_t length) const {
  static_assert(kLineEndRoom >= kRunOverStore);
  if (kernels_ == nullptr) return putRuns(p, glyphs, length);
  return kernels_->putRuns(p, glyphs, length);
}

void PostScriptWriter::putPlain(const LineSlot& slot, size_t blanks, const char* text,
                                size_t length) {
  char* p = reserveCommand(plainLiteralRoom(length) + kLineEndRoom);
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
