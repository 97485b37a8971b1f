#include "text/formatter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "layout/line_number.h"
#include "layout/plain_pieces.h"

namespace quillpage {

namespace {

// A line is read into 8192 bytes less its terminating NUL; a numbered line
// shares them with its 8-character "%7lu:" prefix.
constexpr size_t kReadLimit = 8191;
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
// written as (plane << 8 | slot).
template <typename Char>
bool emitCompletePieces(PageCursor& cursor, std::basic_string_view<Char>& text, bool firstPiece) {
  size_t width = cursor.geometry().lineChars;
  while (text.size() > width) {
    cursor.emitLine(text.data(), static_cast<int32_t>(width), firstPiece);
    firstPiece = false;
    text.remove_prefix(width);
  }
  return firstPiece;
}

// The last piece: the rest of a wrapped line (1 to width characters, or
// empty for an empty line), or a cut line's first width characters.
template <typename Char>
void emitLastPiece(PageCursor& cursor, std::basic_string_view<Char> text, bool firstPiece) {
  const PageGeometry& g = cursor.geometry();
  size_t length = g.wrapLines ? text.size() : std::min<size_t>(text.size(), g.lineChars);
  cursor.emitLine(text.data(), static_cast<int32_t>(length), firstPiece);
}

// A line with tabs on its way to the page. Wrapping, every piece that more
// text cannot change is emitted as soon as it is complete, so a line of many
// wide tabs never has to exist whole; cutting, the expansion stops at the
// column's width.
template <typename Char>
class PieceCutter {
 public:
  using Text = std::basic_string<Char>;
  using View = std::basic_string_view<Char>;

  PieceCutter(PageCursor& cursor, Text& pending)
      : cursor_(cursor), geometry_(cursor.geometry()), pending_(pending) {
    pending_.clear();
  }

  bool full() const { return !geometry_.wrapLines && pending_.size() >= geometry_.lineChars; }

  void append(View run) {
    pending_.append(run);
    flushCompletePieces();
  }

  void appendBlanks(size_t count) {
    pending_.append(count, Char(' '));
    flushCompletePieces();
  }

  void finish() { emitLastPiece(cursor_, waiting(), firstPiece_); }

 private:
  View waiting() const { return View(pending_).substr(start_); }

  void flushCompletePieces() {
    if (!geometry_.wrapLines) return;
    View rest = waiting();
    firstPiece_ = emitCompletePieces(cursor_, rest, firstPiece_);
    start_ = pending_.size() - rest.size();
    if (start_ > kReadLimit) {  // drop what was emitted, now and then
      pending_.erase(0, start_);
      start_ = 0;
    }
  }

  PageCursor& cursor_;
  const PageGeometry& geometry_;
  Text& pending_;  // expanded text; emitted up to start_
  size_t start_ = 0;
  bool firstPiece_ = true;
};

// Tab stops count from the start of the text, the prefix included.
template <typename Char>
void expandTabs(std::basic_string_view<Char> text, int16_t tabStop, PieceCutter<Char>& cutter) {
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

template <typename Char>
void layOutLine(PageCursor& cursor, std::basic_string_view<Char> text,
                std::basic_string<Char>& tabScratch) {
  if (text.find(Char('\t')) != std::basic_string_view<Char>::npos) {
    PieceCutter<Char> cutter(cursor, tabScratch);
    expandTabs(text, cursor.geometry().tabStop, cutter);
    cutter.finish();
    return;
  }
  bool firstPiece = true;
  if (cursor.geometry().wrapLines) firstPiece = emitCompletePieces(cursor, text, firstPiece);
  emitLastPiece(cursor, text, firstPiece);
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
size_t formatDecodedLine(PageCursor& cursor, std::string_view prefix, std::string_view text,
                         bool startOfInput, LineScratch& scratch) {
  scratch.wide.assign(prefix.begin(), prefix.end());
  size_t missing = decodeLineCodes(text, TextEncoding::utf8, startOfInput, scratch.wide);
  char16_t planes = 0;
  for (char16_t code : scratch.wide) planes |= code;
  if (planes < 0x100) {
    scratch.bytes.assign(scratch.wide.begin(), scratch.wide.end());
    layOutLine(cursor, std::string_view(scratch.bytes), scratch.tabs);
  } else {
    layOutLine(cursor, std::u16string_view(scratch.wide), scratch.wideTabs);
  }
  return missing;
}

// One line after its number prefix; returns the characters without a glyph.
size_t formatText(PageCursor& cursor, std::string_view prefix, std::string_view text,
                  bool startOfInput, LineScratch& scratch) {
  if (cursor.geometry().encoding == TextEncoding::utf8 && !isAscii(text)) {
    return formatDecodedLine(cursor, prefix, text, startOfInput, scratch);
  }
  // The prefix stands in the buffer right before the text.
  std::string_view line(prefix.data(), prefix.size() + text.size());
  layOutLine(cursor, line, scratch.tabs);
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

}  // namespace

uint64_t formatFile(InputSource& in, PageCursor& cursor, std::string_view title, bool lineNumbers) {
  const PageGeometry& geometry = cursor.geometry();
  std::vector<char> buffer(kPrefixRoom + kReadLimit + 1);
  char* textStart = buffer.data() + kPrefixRoom;
  size_t limit = lineNumbers ? kNumberedReadLimit : kReadLimit;
  LineScratch scratch;
  uint64_t missingGlyphs = 0;
  bool startOfInput = true;
  bool textSeen = false;
  uint32_t lineNumber = 1;
  size_t waiting = 0;  // bytes of a cut character, moved to the front
  cursor.beginFile(title);
  bool highSpecial = geometry.encoding == TextEncoding::utf8;
  const PlainShape shape = plainShape(geometry, lineNumbers);
  for (;; startOfInput = false) {
    if (waiting == 0 && cursor.kernels() != nullptr) {
      uint32_t first = lineNumber;
      for (;;) {
        PlainLines lines = in.plainLines(limit, *cursor.kernels(), highSpecial);
        cursor.takePlainLines(shape, lines, lineNumber);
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
    if (geometry.encoding == TextEncoding::utf8 && !nul && count == limit && length == count) {
      waiting = cutCharacterStart(textStart, length);
      length -= waiting;
    }
    std::string_view line(textStart, length);
    // A form-feed line breaks the column (once there is text); what follows
    // the form feed is a line of its own, unless it is only blanks.
    for (size_t feed; (feed = formFeedOf(line)) != std::string_view::npos;) {
      if (textSeen) cursor.nextColumn();
      line.remove_prefix(feed + 1);
    }
    bool formFeedOnly = line.size() < length && std::all_of(line.begin(), line.end(), isBlank);
    if (!formFeedOnly) {
      // The number goes in front of the text, over what the form feeds left.
      char* text = textStart + (length - line.size());
      const char* start = lineNumbers ? writeLinePrefix(text, lineNumber) : text;
      missingGlyphs +=
          formatText(cursor, std::string_view(start, static_cast<size_t>(text - start)), line,
                     startOfInput, scratch);
      textSeen = true;
      ++lineNumber;
    }
    std::memmove(textStart, textStart + length, waiting);
  }
  cursor.endFile();
  return missingGlyphs;
}

}  // namespace quillpage
