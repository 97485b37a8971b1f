#include "pdf/pdf_content.h"

#include <cstring>

#include "core/output_sink.h"

namespace quillpage {

namespace {

char* putText(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

int planeOf(char16_t glyph) { return glyph >> 8; }

// The end of the run that starts at start: it takes the plane of its first
// character outside ASCII and lasts while that plane holds the characters.
size_t runEnd(const char16_t* glyphs, size_t start, size_t length, int& plane) {
  plane = -1;
  size_t i = start;
  for (; i < length; ++i) {
    if (glyphs[i] < 0x80) continue;
    if (plane < 0) {
      plane = planeOf(glyphs[i]);
    } else if (planeOf(glyphs[i]) != plane) {
      break;
    }
  }
  if (plane < 0) plane = 0;
  return i;
}

char* putEscaped(char* p, char c) {
  if (c == '(' || c == ')' || c == '\\') {
    *p++ = '\\';
  } else if (c == '\r') {
    *p++ = '\\';
    c = 'r';
  }
  *p++ = c;
  return p;
}

// Room for a number and a blank.
constexpr size_t kNumberRoom = 21;

}  // namespace

char* putPdfLiteral(char* p, const char* text, size_t length) {
  *p++ = '(';
  for (size_t i = 0; i < length; ++i) p = putEscaped(p, text[i]);
  *p++ = ')';
  return p;
}

void PageContent::clear() {
  used_ = 0;
  lineX_ = lineY_ = 0;
  face_ = plane_ = -1;
  size_ = 0;
}

char* PageContent::reserve(size_t length) {
  if (buffer_.size() - used_ < length) buffer_.resize(2 * buffer_.size() + length);
  return buffer_.data() + used_;
}

void PageContent::raw(std::string_view text) { commit(putText(reserve(text.size()), text)); }

void PageContent::number(int64_t value) { commit(formatDecimal(reserve(kNumberRoom), value)); }

void PageContent::beginText() {
  raw("BT\n");
  lineX_ = lineY_ = 0;
}

void PageContent::moveTo(int32_t x, int32_t y) {
  char* p = reserve(2 * kNumberRoom + 4);
  p = formatDecimal(p, int64_t{x} - lineX_);
  *p++ = ' ';
  p = formatDecimal(p, int64_t{y} - lineY_);
  commit(putText(p, " Td "));
  lineX_ = x;
  lineY_ = y;
}

void PageContent::setFont(int face, int plane, int32_t size) {
  if (face == face_ && plane == plane_ && size == size_) return;
  fonts_.use(face, plane);
  raw(fontResourceName(face, plane));
  raw(" ");
  number(size);
  raw(" Tf ");
  face_ = face;
  plane_ = plane;
  size_ = size;
}

void PageContent::show(int face, int32_t size, const char* text, size_t length) {
  setFont(face, 0, size);
  char* p = putPdfLiteral(reserve(pdfLiteralRoom(length) + 4), text, length);
  commit(putText(p, " Tj\n"));
}

void PageContent::show(int face, int32_t size, const char16_t* glyphs, size_t length) {
  for (size_t start = 0; start < length;) {
    int plane = 0;
    size_t end = runEnd(glyphs, start, length, plane);
    setFont(face, plane, size);
    char* p = reserve(pdfLiteralRoom(end - start) + 4);
    *p++ = '(';
    for (size_t i = start; i < end; ++i) p = putEscaped(p, static_cast<char>(glyphs[i] & 0xff));
    commit(putText(p, ") Tj\n"));
    start = end;
  }
}

int64_t PageContent::width(int face, int32_t size, const char16_t* glyphs, size_t length) {
  int64_t thousandths = 0;
  for (size_t i = 0; i < length; ++i) {
    thousandths += fonts_.width(face, planeOf(glyphs[i]), static_cast<uint8_t>(glyphs[i] & 0xff));
  }
  return thousandths * size / 1000;
}

}  // namespace quillpage
