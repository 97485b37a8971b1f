#include "text/formatter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "layout/glyph_planes.h"
#include "layout/line_number.h"
#include "layout/plain_pieces.h"
#include "layout/plane_runs.h"
#include "layout/text_decoder.h"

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

  // The line goes on in wider characters: this takes over what a cutter of
  // bytes has not emitted.
  template <typename Narrow>
  void takeOver(const PieceCutter<Narrow>& narrow) {
    auto rest = narrow.waiting();
    pending_.clear();
    // A byte is a plane 0 slot: 0x9F is the code 0x009F, not a char's 0xFF9F.
    for (Narrow c : rest) pending_.push_back(static_cast<Char>(std::make_unsigned_t<Narrow>(c)));
    start_ = 0;
    firstPiece_ = narrow.firstPiece_;
  }

 private:
  template <typename>
  friend class PieceCutter;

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

// Tab stops count from the start of the text, the prefix included;
// position is where the text starts within its tab stop. Returns where it
// ends. Kept inline: out of line, the common line's way measured slower.
template <typename Char>
[[gnu::always_inline]] inline size_t expandTabs(std::basic_string_view<Char> text, int16_t tabStop,
                                                size_t position, PieceCutter<Char>& cutter) {
  size_t stop = static_cast<size_t>(tabStop);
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
  return position;
}

bool hasTab(std::string_view text) { return text.find('\t') != std::string_view::npos; }

// tabs: whether the text holds a tab, when the caller knows.
template <typename Char>
void layOutLine(PageCursor& cursor, std::basic_string_view<Char> text,
                std::basic_string<Char>& tabScratch, bool tabs) {
  if (tabs) {
    PieceCutter<Char> cutter(cursor, tabScratch);
    expandTabs(text, cursor.geometry().tabStop, 0, cutter);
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
  std::vector<StandIn> standIns;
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

// The stand-ins' offsets in codes made which '?' of the line each is: what
// a writer counts as the pieces come, whatever tabs and wrapping made of
// them.
void numberMarks(const std::u16string& codes, std::vector<StandIn>& standIns) {
  uint32_t marks = 0;
  size_t next = 0;
  for (size_t i = 0; i < codes.size() && next < standIns.size(); ++i) {
    if (codes[i] != u'?') continue;
    if (standIns[next].mark == i) standIns[next++].mark = marks;
    ++marks;
  }
}

// The number prefix as the first codes; assign() from a range of bytes
// measured several times slower, by way of a string it makes.
void startWithPrefix(std::u16string& codes, std::string_view prefix) {
  codes.resize(prefix.size());
  std::copy(prefix.begin(), prefix.end(), codes.begin());
}

// A UTF-8 line beyond ASCII: decoded to one glyph a column by the kernels
// of the fast path, then laid out as bytes when plane 0 holds every glyph,
// else as (plane << 8 | slot). The characters printed as '?' go to the
// writer beside it.
size_t formatDecodedLine(PageCursor& cursor, std::string_view prefix, std::string_view text,
                         bool startOfInput, LineScratch& scratch) {
  startWithPrefix(scratch.wide, prefix);
  scratch.standIns.clear();
  size_t missing =
      decodeLineCodesWith(text, TextEncoding::utf8, startOfInput, scratch.wide,
                          cursor.kernels() ? cursor.kernels() : &bestKernels(), &scratch.standIns);
  bool standIns = !scratch.standIns.empty();
  if (standIns) [[unlikely]] {
    numberMarks(scratch.wide, scratch.standIns);
    cursor.noteStandIns(scratch.standIns);
  }
  // A tab is a code only where it is a byte: no glyph or look-alike is one.
  bool tabs = hasTab(text);
  if (allInPlaneZero(scratch.wide.data(), scratch.wide.size())) {
    scratch.bytes.assign(scratch.wide.begin(), scratch.wide.end());
    layOutLine(cursor, std::string_view(scratch.bytes), scratch.tabs, tabs);
  } else {
    layOutLine(cursor, std::u16string_view(scratch.wide), scratch.wideTabs, tabs);
  }
  if (standIns) [[unlikely]] {
    scratch.standIns.clear();
    cursor.noteStandIns(scratch.standIns);
  }
  return missing;
}

// A line with a backspace: when some of them overstrike, laid out as
// codes carrying the styles, each pair one column; else not at all (false),
// to go the way it went before.
bool formatOverstruck(PageCursor& cursor, std::string_view prefix, std::string_view text,
                      bool startOfInput, LineScratch& scratch, size_t& missing) {
  startWithPrefix(scratch.wide, prefix);
  size_t lost = decodeLineCodes(text, cursor.geometry().encoding, startOfInput, scratch.wide);
  if (!resolveOverstrike(scratch.wide, prefix.size())) return false;
  // As for a decoded line, a tab is a code only where it is a byte.
  layOutLine(cursor, std::u16string_view(scratch.wide), scratch.wideTabs, hasTab(text));
  missing = lost;
  return true;
}

// One line after its number prefix; returns the characters without a glyph.
// plain: the text is known to be ASCII.
size_t formatText(PageCursor& cursor, std::string_view prefix, std::string_view text,
                  bool startOfInput, bool plain, LineScratch& scratch) {
  if (text.find('\b') != std::string_view::npos) [[unlikely]] {
    size_t missing = 0;
    if (formatOverstruck(cursor, prefix, text, startOfInput, scratch, missing)) return missing;
  }
  if (cursor.geometry().encoding == TextEncoding::utf8 && !plain && !isAscii(text)) {
    return formatDecodedLine(cursor, prefix, text, startOfInput, scratch);
  }
  // The prefix stands in the buffer right before the text.
  std::string_view line(prefix.data(), prefix.size() + text.size());
  layOutLine(cursor, line, scratch.tabs, hasTab(line));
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

// The character that ends at end, as the decoder reads it: a byte that
// ends no valid sequence is a character of its own.
Utf8Sequence lastCharacter(const char* text, size_t end) {
  auto p = reinterpret_cast<const uint8_t*>(text);
  uint8_t last = p[end - 1];
  if (last < 0x80) return {last, 1};
  for (size_t back = 2; (last & 0xC0) == 0x80 && back <= 4 && back <= end; ++back) {
    if ((p[end - back] & 0xC0) == 0x80) continue;
    Utf8Sequence s = decodeUtf8Sequence(p + end - back, p + end);
    if (s.length == back) return s;
    break;
  }
  return {cp1252ToUnicode(last), 1};
}

// The bytes at the end of a read that the next read of the line may change:
// a character cut short, and the last whole character with the marks after
// it, which a mark at the start of the next read composes with. They wait
// to be decoded with that read, so that the line decodes as it would whole.
// A cluster longer than a few bytes is not kept whole.
size_t waitingBytes(const char* text, size_t length) {
  constexpr size_t kMostWaiting = 32;
  size_t cut = cutCharacterStart(text, length);
  for (size_t at = length - cut; at > 0 && length - at < kMostWaiting;) {
    Utf8Sequence last = lastCharacter(text, at);
    at -= last.length;
    if (!isCombiningMark(last.codePoint)) return length - at <= kMostWaiting ? length - at : cut;
  }
  return cut;
}

// The blanks, tabs and form feeds that begin a line, as its reads pass: a
// form feed breaks the column once the input has shown text, and the line
// begins again after it. The blanks and tabs since then print as blanks,
// so only the column they reach is kept, counted from the number prefix's
// start as tab stops are.
struct LineStart {
  size_t prefix;
  size_t tabStop;
  bool textSeen;
  size_t column = prefix;
  bool formFeed = false;

  // Takes them from the front of text; returns the offset of the first
  // other byte, the size of text when there is none.
  size_t take(std::string_view text, PageCursor& cursor) {
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ' ') {
        ++column;
      } else if (text[i] == '\t') {
        column += tabStop - column % tabStop;
      } else if (text[i] == '\f') {
        if (textSeen) cursor.nextColumn();
        formFeed = true;
        column = prefix;
      } else {
        return i;
      }
    }
    return text.size();
  }
};

// A line longer than a read, laid out as its reads come: its tabs expanded
// by their true column, wrapped on or cut once, with no more of it held
// than a read and a piece. Its pieces are bytes while all it has shown is
// in plane 0, as a line read whole would be, then glyph codes.
class LongLine {
 public:
  LongLine(PageCursor& cursor, LineScratch& scratch)
      : cursor_(cursor),
        bytes_(cursor, scratch.tabs),
        wideRoom_(scratch.wideTabs),
        tabStop_(cursor.geometry().tabStop) {}

  bool wide() const { return wide_.has_value(); }
  // A cut line is full at the column's width: the rest only goes by.
  bool full() const { return wide_ ? wide_->full() : bytes_.full(); }

  // REQUIRES: !wide().
  void put(std::string_view text) { position_ = expandTabs(text, tabStop_, position_, bytes_); }
  void put(std::u16string_view codes) {
    if (!wide_) wide_.emplace(cursor_, wideRoom_).takeOver(bytes_);
    position_ = expandTabs(codes, tabStop_, position_, *wide_);
  }
  void putBlanks(size_t count) {
    position_ = (position_ + count) % static_cast<size_t>(tabStop_);
    for (size_t n; count > 0 && !full(); count -= n) {  // never all of them at once
      n = std::min(count, kReadLimit);
      if (wide_) {
        wide_->appendBlanks(n);
      } else {
        bytes_.appendBlanks(n);
      }
    }
  }
  void finish() {
    if (wide_) {
      wide_->finish();
    } else {
      bytes_.finish();
    }
  }

 private:
  PageCursor& cursor_;
  PieceCutter<char> bytes_;
  std::u16string& wideRoom_;
  std::optional<PieceCutter<char16_t>> wide_;
  int16_t tabStop_;
  size_t position_ = 0;  // within the current tab stop
};

// A read of a long line, decoded as a line read whole is: laid out as
// bytes while its glyphs are in plane 0 and none is overstruck (a pair
// that two reads part stays as it is). Returns the characters without a
// glyph, counted also where a cut line drops them.
size_t putRead(LongLine& line, std::string_view text, TextEncoding encoding, bool signature,
               LineScratch& scratch) {
  bool struck = text.find('\b') != std::string_view::npos;
  if (!struck && !line.wide() && (encoding != TextEncoding::utf8 || isAscii(text))) {
    if (!line.full()) line.put(text);
    return 0;
  }
  scratch.wide.clear();
  size_t missing = decodeLineCodes(text, encoding, signature, scratch.wide);
  if (line.full()) return missing;
  if (struck) resolveOverstrike(scratch.wide, 0);
  if (!line.wide() && allInPlaneZero(scratch.wide.data(), scratch.wide.size())) {
    scratch.bytes.assign(scratch.wide.begin(), scratch.wide.end());
    line.put(std::string_view(scratch.bytes));
  } else {
    line.put(std::u16string_view(scratch.wide));
  }
  return missing;
}

// The bytes at the end of a read with a backspace that an overstrike may
// go on from into the next read: the last character and the backspaces and
// characters struck with it. They wait for that read, so a pair stays whole.
size_t struckTail(std::string_view text, bool utf8) {
  constexpr size_t kMostWaiting = 64;
  if (text.find('\b') == std::string_view::npos) return 0;
  size_t at = text.size();
  if (at > 0 && text[at - 1] == '\b') --at;
  while (at > 0 && text.size() - at < kMostWaiting) {
    at -= utf8 ? lastCharacter(text.data(), at).length : 1;
    if (at == 0 || text[at - 1] != '\b') break;
    --at;
  }
  return text.size() - at <= kMostWaiting ? text.size() - at : 0;
}

// One read of a long line: its text, without the line end, and whether the
// line ends with it.
struct Read {
  size_t length;
  bool last;
};

// The next read of the line, behind the waiting bytes at the front.
Read readOn(InputSource& in, char* buffer, size_t waiting, size_t limit) {
  size_t n = in.readLine(buffer + waiting, limit - waiting);
  bool lineEnd = n > 0 && buffer[waiting + n - 1] == '\n';
  return {waiting + n - lineEnd, lineEnd || n < limit - waiting};
}

// What one input keeps from line to line on the general way.
struct InputLines {
  bool lineNumbers;
  uint32_t lineNumber = 1;
  bool textSeen = false;
  bool startOfInput = true;
};

// A line that its first read (limit characters at buffer) did not end: read
// on to its end and laid out as the whole line would be, numbered once, a
// form feed taken only at its start, UTF-8 decoded a read at a time.
// Returns the characters without a glyph.
uint64_t formatLongLine(InputSource& in, PageCursor& cursor, char* buffer, size_t limit,
                        InputLines& lines, LineScratch& scratch) {
  char prefixRoom[kPrefixRoom];
  char* prefixEnd = prefixRoom + kPrefixRoom;
  const char* prefix = lines.lineNumbers ? writeLinePrefix(prefixEnd, lines.lineNumber) : prefixEnd;
  auto prefixLength = static_cast<size_t>(prefixEnd - prefix);
  LineStart start{prefixLength, static_cast<size_t>(cursor.geometry().tabStop), lines.textSeen};
  Read read{limit, false};
  size_t from = start.take({buffer, read.length}, cursor);
  while (from == read.length && !read.last) {
    read = readOn(in, buffer, 0, limit);
    from = start.take({buffer, read.length}, cursor);
  }
  if (from == read.length && start.formFeed) return 0;  // form feeds and blanks alone
  LongLine line(cursor, scratch);
  line.put(std::string_view(prefix, prefixLength));
  line.putBlanks(start.column - prefixLength);
  TextEncoding encoding = cursor.geometry().encoding;
  bool utf8 = encoding == TextEncoding::utf8;
  // The text begins here, which the input's signature may open.
  bool signature = lines.startOfInput && start.column == prefixLength;
  uint64_t missing = 0;
  for (;;) {
    std::string_view text(buffer + from, read.length - from);
    size_t waiting = 0;
    if (!read.last) {
      waiting = std::max(utf8 ? waitingBytes(text.data(), text.size()) : 0, struckTail(text, utf8));
    }
    text.remove_suffix(waiting);
    missing += putRead(line, text, encoding, signature && utf8, scratch);
    std::memmove(buffer, text.data() + text.size(), waiting);
    if (read.last) break;
    read = readOn(in, buffer, waiting, limit);
    from = 0;
    signature = false;
  }
  line.finish();
  lines.textSeen = true;
  ++lines.lineNumber;
  return missing;
}

// A line that one read holds, without its line end, at textStart with
// room before it for the number prefix. Returns the characters without a
// glyph.
uint64_t formatShortLine(PageCursor& cursor, char* textStart, size_t length, bool plain,
                         InputLines& lines, LineScratch& scratch) {
  std::string_view line(textStart, length);
  uint64_t missing = 0;
  // A form-feed line breaks the column (once there is text); what follows
  // the form feed is a line of its own, unless it is only blanks.
  for (size_t feed; (feed = formFeedOf(line)) != std::string_view::npos;) {
    if (lines.textSeen) cursor.nextColumn();
    line.remove_prefix(feed + 1);
  }
  bool formFeedOnly = line.size() < length && std::all_of(line.begin(), line.end(), isBlank);
  if (!formFeedOnly) {
    // The number goes in front of the text, over what the form feeds left.
    char* text = textStart + (length - line.size());
    const char* start = lines.lineNumbers ? writeLinePrefix(text, lines.lineNumber) : text;
    missing = formatText(cursor, std::string_view(start, static_cast<size_t>(text - start)), line,
                         lines.startOfInput, plain, scratch);
    lines.textSeen = true;
    ++lines.lineNumber;
  }
  return missing;
}

}  // namespace

uint64_t formatFile(InputSource& in, PageCursor& cursor, std::string_view title, bool lineNumbers) {
  const PageGeometry& geometry = cursor.geometry();
  std::vector<char> buffer(kPrefixRoom + kReadLimit + 1);
  char* textStart = buffer.data() + kPrefixRoom;
  size_t limit = lineNumbers ? kNumberedReadLimit : kReadLimit;
  LineScratch scratch;
  uint64_t missingGlyphs = 0;
  InputLines lines{lineNumbers};
  cursor.beginFile(title);
  bool highSpecial = geometry.encoding == TextEncoding::utf8;
  const PlainShape shape = plainShape(geometry, lineNumbers);
  // After a line beyond ASCII the next is likely one too: the fast path,
  // which would only find it not plain, is tried again after an ASCII line.
  bool tryPlain = true;
  FindSeparatorKernel findSeparator =
      cursor.kernels() != nullptr ? cursor.kernels()->findSeparator : portableFindSeparator;
  for (;; lines.startOfInput = false) {
    if (cursor.kernels() != nullptr && tryPlain) {
      uint32_t first = lines.lineNumber;
      for (;;) {
        PlainLines plain = in.plainLines(limit, *cursor.kernels(), highSpecial);
        cursor.takePlainLines(shape, plain, lines.lineNumber);
        in.resume(plain);
        if (!plain.runsOff() || !in.extend()) break;
      }
      if (lines.lineNumber != first) {
        lines.textSeen = true;
        lines.startOfInput = false;
      }
    }
    size_t count = in.readLine(textStart, limit);
    if (count == 0) break;
    if (count == limit && textStart[count - 1] != '\n') [[unlikely]] {
      missingGlyphs += formatLongLine(in, cursor, textStart, limit, lines, scratch);
      continue;
    }
    size_t length = textStart[count - 1] == '\n' ? count - 1 : count;
    char* from = textStart;
    bool plain = highSpecial && isAscii(std::string_view(from, length));
    tryPlain = !highSpecial || plain;
    if (highSpecial && !plain) {
      // A line or paragraph separator ends a line as a line feed does; the
      // next line's number prefix goes over the one laid out.
      for (size_t at; (at = findSeparator(from, length)) != length;) {
        missingGlyphs += formatShortLine(cursor, from, at, false, lines, scratch);
        from += at + kLineSeparatorLength;
        length -= at + kLineSeparatorLength;
        lines.startOfInput = false;
      }
    }
    missingGlyphs += formatShortLine(cursor, from, length, plain, lines, scratch);
  }
  cursor.endFile();
  return missingGlyphs;
}

}  // namespace quillpage
