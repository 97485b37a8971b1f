#include "text/formatter.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "postscript/page_writer.h"

namespace quillpage {

namespace {

constexpr size_t kReadLimit = 8191;
constexpr size_t kNumberedReadLimit = 8183;
constexpr size_t kPrefixRoom = 16;  // wider than "%7lu:" of any 32-bit number

bool isFormFeedLine(const char* text, size_t length) {
  size_t i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  return i < length && text[i] == '\f';
}

// A line with tabs on its way to the page. Wrapping, every piece that more
// text cannot change is emitted as soon as it is complete, so a line of many
// wide tabs never has to exist whole; cutting, the expansion stops at the
// column's width.
class PieceCutter {
 public:
  PieceCutter(OutputSink& out, LayoutState& layout, std::string& pending)
      : out_(out), layout_(layout), pending_(pending), width_(layout.lineChars) {
    pending_.clear();
  }

  bool full() const { return !layout_.wrapLines && pending_.size() >= width_; }

  void append(std::string_view run) {
    pending_.append(run);
    emitCompletePieces();
  }

  void appendBlanks(size_t count) {
    pending_.append(count, ' ');
    emitCompletePieces();
  }

  // The last piece: 1 to width characters, or empty for an empty line.
  void finish() {
    size_t length = pending_.size() - start_;
    if (!layout_.wrapLines) length = std::min(length, width_);
    emit(length);
  }

 private:
  void emit(size_t length) {
    emitLine(out_, layout_, pending_.data() + start_, static_cast<int32_t>(length), firstPiece_);
    firstPiece_ = false;
  }

  void emitCompletePieces() {
    if (!layout_.wrapLines) return;
    while (pending_.size() - start_ > width_) {
      emit(width_);
      start_ += width_;
    }
    if (start_ > kReadLimit) {  // drop what was emitted, now and then
      pending_.erase(0, start_);
      start_ = 0;
    }
  }

  OutputSink& out_;
  LayoutState& layout_;
  std::string& pending_;  // expanded text; emitted up to start_
  size_t width_;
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
  size_t width = layout.lineChars;
  if (!layout.wrapLines) {
    emitLine(out, layout, text.data(), static_cast<int32_t>(std::min(text.size(), width)), true);
    return;
  }
  bool firstPiece = true;
  while (text.size() > width) {
    emitLine(out, layout, text.data(), static_cast<int32_t>(width), firstPiece);
    firstPiece = false;
    text.remove_prefix(width);
  }
  emitLine(out, layout, text.data(), static_cast<int32_t>(text.size()), firstPiece);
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
    if (isFormFeedLine(textStart, length)) {
      if (textSeen) nextColumn(out, layout);
      continue;
    }
    const char* start = lineNumbers ? writeLinePrefix(textStart, lineNumber) : textStart;
    formatLine(out, layout, std::string_view(start, static_cast<size_t>(textStart + length - start)),
               tabScratch);
    textSeen = true;
    ++lineNumber;
  }
  endFile(out, layout);
}

}  // namespace quillpage
