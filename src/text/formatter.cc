#include "text/formatter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
bool emitCompletePieces(OutputSink& out, LayoutState& layout, std::string_view& text,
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
void emitLastPiece(OutputSink& out, LayoutState& layout, std::string_view text, bool firstPiece) {
  size_t length = layout.wrapLines ? text.size() : std::min<size_t>(text.size(), layout.lineChars);
  emitLine(out, layout, text.data(), static_cast<int32_t>(length), firstPiece);
}

// A line with tabs on its way to the page. Wrapping, every piece that more
// text cannot change is emitted as soon as it is complete, so a line of many
// wide tabs never has to exist whole; cutting, the expansion stops at the
// column's width.
class PieceCutter {
 public:
  PieceCutter(OutputSink& out, LayoutState& layout, std::string& pending)
      : out_(out), layout_(layout), pending_(pending) {
    pending_.clear();
  }

  bool full() const { return !layout_.wrapLines && pending_.size() >= layout_.lineChars; }

  void append(std::string_view run) {
    pending_.append(run);
    flushCompletePieces();
  }

  void appendBlanks(size_t count) {
    pending_.append(count, ' ');
    flushCompletePieces();
  }

  void finish() { emitLastPiece(out_, layout_, waiting(), firstPiece_); }

 private:
  std::string_view waiting() const { return std::string_view(pending_).substr(start_); }

  void flushCompletePieces() {
    if (!layout_.wrapLines) return;
    std::string_view rest = waiting();
    firstPiece_ = emitCompletePieces(out_, layout_, rest, firstPiece_);
    start_ = pending_.size() - rest.size();
    if (start_ > kReadLimit) {  // drop what was emitted, now and then
      pending_.erase(0, start_);
      start_ = 0;
    }
  }

  OutputSink& out_;
  LayoutState& layout_;
  std::string& pending_;  // expanded text; emitted up to start_
  size_t start_ = 0;
  bool firstPiece_ = true;
};

// Tab stops count from the start of the text, the prefix included.
void expandTabs(std::string_view text, int16_t tabStop, PieceCutter& cutter) {
  size_t stop = static_cast<size_t>(tabStop);
  size_t position = 0;  // within the current tab stop
  while (!text.empty() && !cutter.full()) {
    size_t tab = text.find('\t');
    std::string_view run = text.substr(0, tab);
    cutter.append(run);
    position = (position + run.size()) % stop;
    if (tab == std::string_view::npos) break;
    cutter.appendBlanks(stop - position);
    position = 0;
    text.remove_prefix(tab + 1);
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

void formatLine(OutputSink& out, LayoutState& layout, std::string_view text,
                std::string& tabScratch) {
  if (text.find('\t') != std::string_view::npos) {
    PieceCutter cutter(out, layout, tabScratch);
    expandTabs(text, layout.tabStop, cutter);
    cutter.finish();
    return;
  }
  bool firstPiece = true;
  if (layout.wrapLines) firstPiece = emitCompletePieces(out, layout, text, firstPiece);
  emitLastPiece(out, layout, text, firstPiece);
}

void formatFile(InputSource& in, OutputSink& out, LayoutState& layout, std::string_view title,
                bool lineNumbers) {
  std::vector<char> buffer(kPrefixRoom + kReadLimit + 1);
  char* textStart = buffer.data() + kPrefixRoom;
  size_t limit = lineNumbers ? kNumberedReadLimit : kReadLimit;
  std::string tabScratch;
  bool textSeen = false;
  uint32_t lineNumber = 1;
  beginFile(layout, title);
  while (size_t count = in.readLine(textStart, limit)) {
    // A NUL ends the line's text; the rest of the line is read but not shown.
    const void* nul = std::memchr(textStart, '\0', count);
    size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - textStart) : count;
    if (!nul && length > 0 && textStart[length - 1] == '\n') --length;
    std::string_view line(textStart, length);
    // A form-feed line breaks the column (once there is text); what follows
    // the form feed is a line of its own, unless it is only blanks.
    for (size_t feed; (feed = formFeedOf(line)) != std::string_view::npos;) {
      if (textSeen) nextColumn(out, layout);
      line.remove_prefix(feed + 1);
    }
    if (line.size() < length && std::all_of(line.begin(), line.end(), isBlank)) continue;
    // The number goes in front of the text, over what the form feeds left.
    char* text = textStart + (length - line.size());
    const char* start = lineNumbers ? writeLinePrefix(text, lineNumber) : text;
    formatLine(out, layout, std::string_view(start, static_cast<size_t>(text + line.size() - start)),
               tabScratch);
    textSeen = true;
    ++lineNumber;
  }
  endFile(out, layout);
}

}  // namespace quillpage
