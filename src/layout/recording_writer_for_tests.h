// For unit tests: a document writer that records what the page cursor laid
// out rather than any document's text, so that a test says which piece
// went to which column and line slot of which page. Its record, a line an
// event:
//   "file TITLE", "page F D"      an input begins, a page opens
//   "C.L [K ][+N ]TEXT"           a piece in column C, line slot L (from 0):
//                                 K when it continues a line, N blanks first
//   "/" and "|"                   a column ends, a page ends
//   "end N"                       the document ends with N pages
// Every kind of piece is recorded alike: text and fast-path bytes as they
// are, a numbered piece with its "%7lu:" prefix, characters of the glyph
// planes in UTF-8, an overstruck run between "<b>", "<u>" or "<bu>" and
// "</>". With columns, it takes plain lines a column at a time
// as a writer may, to show that the cursor hands out the same slots then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "layout/document_writer.h"
#include "layout/glyph_planes.h"
#include "layout/line_number.h"
#include "layout/plain_pieces.h"
#include "layout/plane_runs.h"
#include "layout/utf8_for_tests.h"

namespace quillpage {

class RecordingWriter final : public DocumentWriter {
 public:
  explicit RecordingWriter(bool columns = false) : columns_(columns) {}

  std::string record;

  // The record without its file and page lines: the pieces and the ends.
  std::string pieces() const {
    std::string result;
    size_t start = 0;
    while (start < record.size()) {
      size_t end = record.find('\n', start);
      std::string_view line(record.data() + start, end - start);
      if (line.rfind("file ", 0) != 0 && line.rfind("page ", 0) != 0 &&
          line.rfind("end ", 0) != 0) {
        result.append(line);
        result += line == "/" || line == "|" ? "" : "\n";
      }
      start = end + 1;
    }
    return result;
  }

  void beginDocument() override {}
  void beginFile(std::string_view title) override {
    record += "file ";
    record += title;
    record += '\n';
  }
  void openPage(int32_t filePage, int32_t documentPage) override {
    record.append("page ").append(std::to_string(filePage)).append(" ");
    record.append(std::to_string(documentPage)).append("\n");
  }
  void putContinuation(const LineSlot& slot) override { continued_ = slot; }
  void putText(const LineSlot& slot, size_t blanks, const char* text, size_t length) override {
    piece(slot, blanks, std::string_view(text, length));
  }
  void putGlyphs(const LineSlot& slot, size_t blanks, const char16_t* glyphs,
                 size_t length) override {
    std::string text;
    for (size_t i = 0; i < length;) {
      size_t end = styleRunEnd(glyphs, i, length, kGlyphStyles);
      char16_t style = styleOf(glyphs[i]);
      if (style != 0)
        text += style == kBoldGlyph ? "<b>" : style == kUnderlinedGlyph ? "<u>" : "<bu>";
      for (; i < end; ++i) {
        char16_t g = unstyled(glyphs[i]);
        appendUtf8(text, slotCodePoint(planeOf(g), static_cast<uint8_t>(g & 0xff)));
      }
      if (style != 0) text += "</>";
    }
    piece(slot, blanks, text);
  }
  void putPlain(const LineSlot& slot, size_t blanks, const char* text, size_t length) override {
    piece(slot, blanks, std::string_view(text, length));
  }
  void putNumbered(const LineSlot& slot, uint32_t number, size_t blanks, const char* text,
                   size_t length) override {
    char prefix[16];
    char* start = writeLinePrefix(prefix + sizeof prefix, number);
    std::string line = std::string(start, prefix + sizeof prefix) + std::string(blanks, ' ') +
                       std::string(text, length);
    size_t leading = line.find_first_not_of(' ');
    piece(slot, leading, std::string_view(line).substr(leading));
  }
  void closeColumn() override { record += "/\n"; }
  void closePage() override { record += "|\n"; }
  void endDocument(int32_t pages) override {
    record.append("end ").append(std::to_string(pages)).append("\n");
  }

  bool takesColumns() const override { return columns_; }
  uint32_t putColumn(const LineSlot& slot, uint32_t slotsLeft, const PlainShape& shape,
                     PlainLines& lines, uint32_t& lineNumber) override {
    Column column{*this, slot, slotsLeft};
    if (shape.numbered) {
      takeColumnLines<true>(column, shape, lines, lineNumber);
    } else {
      takeColumnLines<false>(column, shape, lines, lineNumber);
    }
    return column.taken;
  }

 private:
  // The column run's pieces, each in the next slot down.
  struct Column {
    RecordingWriter& writer;
    LineSlot slot;
    uint32_t left;
    uint32_t taken = 0;
    bool full() const { return taken == left; }
    bool fits(uint64_t count) const { return count <= left - taken; }
    void putPiece(size_t blanks, const char* text, size_t length, bool continued) {
      size_t spaces = 0;
      while (spaces < length && text[spaces] == ' ') ++spaces;
      if (spaces < length) {
        if (continued) writer.putContinuation(next());
        writer.putPlain(next(), blanks + spaces, text + spaces, length - spaces);
      }
      ++taken;
    }
    void putNumbered(uint32_t number, size_t blanks, const char* text, size_t length) {
      writer.putNumbered(next(), number, blanks, text, length);
      ++taken;
    }
    LineSlot next() const {
      LineSlot at = slot;
      at.line += static_cast<int32_t>(taken);
      return at;  // x and y are the first slot's: the record shows slots only
    }
  };

  void piece(const LineSlot& slot, size_t blanks, std::string_view text) {
    record.append(std::to_string(slot.column)).append(".").append(std::to_string(slot.line));
    record += ' ';
    if (continued_ && continued_->column == slot.column && continued_->line == slot.line) {
      record += "K ";
    }
    continued_.reset();
    if (blanks > 0) record.append("+").append(std::to_string(blanks)).append(" ");
    record.append(text);
    record += '\n';
  }

  bool columns_;
  std::optional<LineSlot> continued_;
};

}  // namespace quillpage
