#include "text/formatter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "pdf/pdf_cursor.h"
#include "postscript/page_writer.h"

namespace quillpage {

namespace {

// A line is read into 8192 bytes less its terminating NUL; a numbered line
// shares them with its 8-character "%7lu:" prefix.
constexpr size_t kReadLimit = 8191;
constexpr size_t kLinePrefixLength = 8;
constexpr size_t kNumberedReadLimit = kReadLimit - kLinePrefixLength;
constexpr size_t kPrefixRoom = 16;  // wider than "%7lu:" of any 32-bit number

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The offset of the form feed that makes a form-feed line (blanks and tabs
// may come before it), or npos.
size_t formFeedOf(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return i < text.size() && text[i] == '\f' ? i : std::string_view::npos;
}

// Emits the pieces of a wrapped line that more text cannot change: full
// pieces while more than one piece's width is left. Returns whether the
// next piece is still the line's first.
// Each works on bytes and, for UTF-8 text beyond plane 0, on characters
// written as (plane << 8 | slot), and for either document writer: Out is
// the PostScript output or the PdfWriter, and the page writer's functions
// are found for it by their arguments.
template <typename Out, typename Char>
bool emitCompletePieces(Out& out, LayoutState& layout, std::basic_string_view<Char>& text,
                        bool firstPiece) {
  size_t width = layout.lineChars;
  while (text.size() > width) {
    emitLine(out, layout, text.data(), static_cast<int32_t>(width), firstPiece);
    firstPiece = false;
    text.remove_prefix(width);
  }
  return firstPiece;
}

// The last piece: the rest of a wrapped line (1 to width characters, or
// empty for an empty line), or a cut line's first width characters.
template <typename Out, typename Char>
void emitLastPiece(Out& out, LayoutState& layout, std::basic_string_view<Char> text,
                   bool firstPiece) {
  size_t length = layout.wrapLines ? text.size() : std::min<size_t>(text.size(), layout.lineChars);
  emitLine(out, layout, text.data(), static_cast<int32_t>(length), firstPiece);
}

// A line with tabs on its way to the page. Wrapping, every piece that more
// text cannot change is emitted as soon as it is complete, so a line of many
// wide tabs never has to exist whole; cutting, the expansion stops at the
// column's width.
template <typename Out, typename Char>
class PieceCutter {
 public:
  using Text = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  PieceCutter(Out& out, LayoutState& layout, Text& pending)
      : out_(out), layout_(layout), pending_(pending) {
    pending_.clear();
  }

  bool full() const { return !layout_.wrapLines && pending_.size() >= layout_.lineChars; }

  void append(View run) {
    pending_.append(run);
    flushCompletePieces();
  }

  void appendBlanks(size_t count) {
    pending_.append(count, Char(' '));
    flushCompletePieces();
  }

  void finish() { emitLastPiece(out_, layout_, waiting(), firstPiece_); }

 private:
  View waiting() const { return View(pending_).substr(start_); }

  void flushCompletePieces() {
    if (!layout_.wrapLines) return;
    View rest = waiting();
    firstPiece_ = emitCompletePieces(out_, layout_, rest, firstPiece_);
    start_ = pending_.size() - rest.size();
    if (start_ > kReadLimit) {  // drop what was emitted, now and then
      pending_.erase(0, start_);
      start_ = 0;
    }
  }

  Out& out_;
  LayoutState& layout_;
  Text& pending_;  // expanded text; emitted up to start_
  size_t start_ = 0;
  bool firstPiece_ = true;
};

// Tab stops count from the start of the text, the prefix included.
template <typename Out, typename Char>
void expandTabs(std::basic_string_view<Char> text, int16_t tabStop,
                PieceCutter<Out, Char>& cutter) {
  size_t stop = static_cast<size_t>(tabStop);
  size_t position = 0;  // within the current tab stop
  while (!text.empty() && !cutter.full()) {
    size_t tab = text.find(Char('\t'));
    std::basic_string_view<Char> run = text.substr(0, tab);
    cutter.append(run);
    position = (position + run.size()) % stop;
    if (tab == std::basic_string_view<Char>::npos) break;
    cutter.appendBlanks(stop - position);
    position = 0;
    text.remove_prefix(tab + 1);
  }
}

template <typename Out, typename Char>
void layOutLine(Out& out, LayoutState& layout, std::basic_string_view<Char> text,
                std::basic_string<Char>& tabScratch) {
  if (text.find(Char('\t')) != std::basic_string_view<Char>::npos) {
    PieceCutter<Out, Char> cutter(out, layout, tabScratch);
    expandTabs(text, layout.tabStop, cutter);
    cutter.finish();
    return;
  }
  bool firstPiece = true;
  if (layout.wrapLines) firstPiece = emitCompletePieces(out, layout, text, firstPiece);
  emitLastPiece(out, layout, text, firstPiece);
}

// What one input reuses from line to line, so a run allocates it once.
struct LineScratch {
  std::string tabs;
  std::u16string wideTabs;
  std::string bytes;
  std::u16string wide;
};

bool isAscii(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080u) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

// A UTF-8 line beyond ASCII: decoded to one glyph a column, then laid out as
// bytes when plane 0 holds every glyph, else as (plane << 8 | slot).
template <typename Out>
size_t formatDecodedLine(Out& out, LayoutState& layout, std::string_view prefix,
                         std::string_view text, bool startOfInput, LineScratch& scratch) {
  scratch.wide.assign(prefix.begin(), prefix.end());
  size_t missing = decodeLineCodes(text, TextEncoding::utf8, startOfInput, scratch.wide);
  char16_t planes = 0;
  for (char16_t code : scratch.wide) planes |= code;
  if (planes < 0x100) {
    scratch.bytes.assign(scratch.wide.begin(), scratch.wide.end());
    layOutLine(out, layout, std::string_view(scratch.bytes), scratch.tabs);
  } else {
    layOutLine(out, layout, std::u16string_view(scratch.wide), scratch.wideTabs);
  }
  return missing;
}

// One line after its number prefix; returns the characters without a glyph.
template <typename Out>
size_t formatText(Out& out, LayoutState& layout, std::string_view prefix, std::string_view text,
                  bool startOfInput, LineScratch& scratch) {
  if (layout.encoding == TextEncoding::utf8 && !isAscii(text)) {
    return formatDecodedLine(out, layout, prefix, text, startOfInput, scratch);
  }
  // The prefix stands in the buffer right before the text.
  std::string_view line(prefix.data(), prefix.size() + text.size());
  layOutLine(out, layout, line, scratch.tabs);
  return 0;
}

// How many bytes at the end of a piece cut at the read limit begin a UTF-8
// character that the next piece ends: they wait for it, so the character
// stays whole. 0 when the piece ends with a whole character.
size_t cutCharacterStart(const char* text, size_t length) {
  for (size_t back = 1; back <= 3 && back <= length; ++back) {
    auto byte = static_cast<unsigned char>(text[length - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    size_t needed = byte < 0xC2 || byte > 0xF4 ? 0 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    return needed > back ? back : 0;
  }
  return 0;
}

// The pieces of a plain line from column start to total, where the first
// before columns are blanks (of tabs, and of a number prefix the caller
// wrote) and the text follows; each piece is width columns but the last.
// piece(blanks, from, to, first) takes each: its blanks, then the text
// from offset from to offset to.
template <typename Piece>
void forEachPiece(uint64_t width, uint64_t before, uint64_t start, uint64_t total, Piece piece) {
  do {
    uint64_t end = std::min(start + width, total);
    uint64_t pieceBlanks = start < before ? std::min(end, before) - start : 0;
    uint64_t from = start > before ? start - before : 0;
    uint64_t to = end > before ? end - before : 0;
    piece(pieceBlanks, from, to, start == 0);
    start = end;
  } while (start < total);
}

// What the fast path's arithmetic takes from the layout, once an input.
struct PlainShape {
  uint64_t width = 0;   // characters a piece
  uint64_t prefix = 0;  // the number prefix's, 0 without numbers
  uint64_t tabStop = 0;
  uint64_t prefixInTab = 0;  // columns of the first tab stop the prefix takes
  bool numbered = false;
  bool wrap = false;
  uint64_t cutWidth = 0;  // where a line is cut: the width, or never when wrapping
  bool usable = false;    // false: a column too narrow, every line goes the general way
};

PlainShape plainShape(const LayoutState& layout, bool numbered) {
  PlainShape shape;
  shape.width = layout.lineChars;
  shape.numbered = numbered;
  shape.prefix = numbered ? kLinePrefixLength : 0;
  shape.tabStop = static_cast<uint64_t>(layout.tabStop);
  shape.prefixInTab = shape.prefix % shape.tabStop;
  shape.wrap = layout.wrapLines;
  shape.cutWidth = shape.wrap ? UINT64_MAX : shape.width;
  shape.usable = shape.width != 0 && shape.width >= shape.prefix;
  return shape;
}

// The blanks of a line's leading tabs, after the prefix: the first tab goes
// to the first stop past it.
uint64_t tabBlanks(const PlainShape& shape, uint64_t tabs) {
  return tabs * shape.tabStop - (tabs != 0 ? shape.prefixInTab : 0);
}

// The pieces of a line written one at a time through the document writer,
// with the calls a column run makes on ColumnLines. Each piece finds its
// own page and column, so every count of pieces fits.
template <typename Out>
struct PagePieces {
  Out& out;
  LayoutState& layout;
  bool fits(uint64_t) const { return true; }
  void putPiece(uint64_t blanks, const char* text, uint64_t length, bool continued) {
    emitPlainPiece(out, layout, blanks, text, length, !continued);
  }
  void putNumbered(uint32_t number, uint64_t blanks, const char* text, uint64_t length) {
    emitNumberedPiece(out, layout, number, blanks, text, length);
  }
};

// The common line, laid out where it stands in the read buffer: its tabs
// lead and its text needs neither decoding nor octal escapes. Tabs become
// a count of blanks, and the pieces of a wrapped line are cut from that
// count and the text without making the expanded line. False, having
// written nothing, when pieces has fewer slots left than the line takes.
template <typename Pieces>
bool putPlainLine(Pieces& pieces, const PlainShape& shape, const PlainLine& line) {
  uint64_t width = shape.width;
  uint64_t blanks = line.tabs * shape.tabStop;  // tabBlanks without a prefix, measured faster
  uint64_t total = std::min(blanks + line.length, shape.cutWidth);
  if (total <= width) [[likely]] {  // the common line: one piece
    uint64_t pieceBlanks = std::min(total, blanks);
    pieces.putPiece(pieceBlanks, line.text, total - pieceBlanks, false);
    return true;
  }
  if (!pieces.fits((total + width - 1) / width)) return false;
  forEachPiece(width, blanks, 0, total, [&](uint64_t b, uint64_t from, uint64_t to, bool first) {
    pieces.putPiece(b, line.text + from, to - from, !first);
  });
  return true;
}

// The same for a numbered line: its first piece holds the "%7lu:" prefix
// (tab stops count from its start). False, having written nothing, also
// for a number wider than the prefix, which the general way writes.
template <typename Pieces>
bool putNumberedLine(Pieces& pieces, const PlainShape& shape, const PlainLine& line,
                     uint32_t number) {
  if (number > 9999999) return false;
  uint64_t width = shape.width;
  uint64_t prefix = shape.prefix;
  uint64_t blanks = tabBlanks(shape, line.tabs);
  uint64_t total = std::min(prefix + blanks + line.length, shape.cutWidth);
  uint64_t start = std::min(width, total);
  if (start < total && !pieces.fits(1 + (total - start + width - 1) / width)) return false;
  uint64_t firstBlanks = std::min(start - prefix, blanks);
  pieces.putNumbered(number, firstBlanks, line.text, start - prefix - firstBlanks);
  if (start == total) return true;
  forEachPiece(width, prefix + blanks, start, total,
               [&](uint64_t b, uint64_t from, uint64_t to, bool) {
                 pieces.putPiece(b, line.text + from, to - from, true);
               });
  return true;
}

// A plain line one piece at a time; false for a line the general way must
// take.
template <typename Out>
bool formatPlainLine(Out& out, LayoutState& layout, const PlainShape& shape, const PlainLine& line,
                     uint32_t number) {
  if (!shape.usable) return false;
  PagePieces<Out> pieces{out, layout};
  return shape.numbered ? putNumberedLine(pieces, shape, line, number)
                        : putPlainLine(pieces, shape, line);
}

// One column's run of plain lines (see takePlainLines); a function of its
// own, with the cursor copied into it, so that its loop has the registers.
// Returns whether the column filled.
template <bool Numbered>
[[gnu::noinline]] bool takeColumn(OutputSink& out, LayoutState& layout, const PlainShape& shape,
                                  PlainLines& lines, uint32_t& lineNumber) {
  ColumnLines column(out, layout);
  PlainLines cursor = lines;
  PlainLine plain;
  uint32_t number = lineNumber;  // a line may take several slots
  auto put = [&] {
    if constexpr (Numbered) {
      return putNumberedLine(column, shape, plain, number);
    } else {
      return putPlainLine(column, shape, plain);
    }
  };
  while (!column.full() && cursor.next(plain) && put()) {
    cursor.take(plain);
    ++number;
  }
  lines = cursor;
  lineNumber = number;
  bool full = column.full();
  column.finish();
  return full;
}

// Lays out the cursor's lines while they are plain. PostScript lines go a
// column at a time through ColumnLines; PDF lines, and a line of more
// pieces than its column has slots left, go one at a time.
template <typename Out>
void takePlainLines(Out& out, LayoutState& layout, const PlainShape& shape, PlainLines& lines,
                    uint32_t& lineNumber) {
  PlainLine plain;
  for (;;) {
    if constexpr (std::is_same_v<Out, OutputSink>) {
      // A page opens with the first line for it: here, once the line is
      // known to be one the fast path writes.
      if (!layout.pageOpen && shape.usable && layout.slotsPerColumn > 0) {
        if (!lines.next(plain)) return;
        beginPage(out, layout);
      }
      if (shape.usable && madeSlot(layout) != nullptr &&
          (shape.numbered ? takeColumn<true>(out, layout, shape, lines, lineNumber)
                          : takeColumn<false>(out, layout, shape, lines, lineNumber))) {
        continue;
      }
    }
    if (!lines.next(plain) || !formatPlainLine(out, layout, shape, plain, lineNumber)) return;
    lines.take(plain);
    ++lineNumber;
  }
}

}  // namespace

char* writeLinePrefix(char* end, uint32_t number) {
  char* p = end;
  *--p = ':';
  do {
    *--p = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (end - p < 8) *--p = ' ';
  return p;
}

template <typename Out>
uint64_t formatFile(InputSource& in, Out& out, LayoutState& layout, std::string_view title,
                    bool lineNumbers) {
  std::vector<char> buffer(kPrefixRoom + kReadLimit + 1);
  char* textStart = buffer.data() + kPrefixRoom;
  size_t limit = lineNumbers ? kNumberedReadLimit : kReadLimit;
  LineScratch scratch;
  uint64_t missingGlyphs = 0;
  bool startOfInput = true;
  bool textSeen = false;
  uint32_t lineNumber = 1;
  size_t waiting = 0;  // bytes of a cut character, moved to the front
  beginFile(out, layout, title);
  bool highSpecial = layout.encoding == TextEncoding::utf8;
  const PlainShape shape = plainShape(layout, lineNumbers);
  for (;; startOfInput = false) {
    if (waiting == 0 && layout.kernels != nullptr) {
      uint32_t first = lineNumber;
      for (;;) {
        PlainLines lines = in.plainLines(limit, *layout.kernels, highSpecial);
        takePlainLines(out, layout, shape, lines, lineNumber);
        in.resume(lines);
        if (!lines.runsOff() || !in.extend()) break;
      }
      if (lineNumber != first) {
        textSeen = true;
        startOfInput = false;
      }
    }
    size_t count = waiting + in.readLine(textStart + waiting, limit - waiting);
    if (count == 0) break;
    waiting = 0;
    // A NUL ends the line's text; the rest of the line is read but not shown.
    const void* nul = std::memchr(textStart, '\0', count);
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - textStart) : count;
    if (!nul && length > 0 && textStart[length - 1] == '\n') --length;
    if (layout.encoding == TextEncoding::utf8 && !nul && count == limit && length == count) {
      waiting = cutCharacterStart(textStart, length);
      length -= waiting;
    }
    std::string_view line(textStart, length);
    // A form-feed line breaks the column (once there is text); what follows
    // the form feed is a line of its own, unless it is only blanks.
    for (size_t feed; (feed = formFeedOf(line)) != std::string_view::npos;) {
      if (textSeen) nextColumn(out, layout);
      line.remove_prefix(feed + 1);
    }
    bool formFeedOnly = line.size() < length && std::all_of(line.begin(), line.end(), isBlank);
    if (!formFeedOnly) {
      // The number goes in front of the text, over what the form feeds left.
      char* text = textStart + (length - line.size());
      const char* start = lineNumbers ? writeLinePrefix(text, lineNumber) : text;
      missingGlyphs +=
          formatText(out, layout, std::string_view(start, static_cast<size_t>(text - start)), line,
                     startOfInput, scratch);
      textSeen = true;
      ++lineNumber;
    }
    std::memmove(textStart, textStart + length, waiting);
  }
  endFile(out, layout);
  return missingGlyphs;
}

template uint64_t formatFile(InputSource&, OutputSink&, LayoutState&, std::string_view, bool);
template uint64_t formatFile(InputSource&, PdfWriter&, LayoutState&, std::string_view, bool);

}  // namespace quillpage
