#include "pdf/pdf_content.h"

#include <bit>
#include <cstring>

#include "core/literal.h"
#include "core/output_sink.h"
#include "layout/plane_runs.h"

namespace quillpage {

void PageContent::clear() {
  used_ = 0;
  lineX_ = lineY_ = 0;
  leading_ = 0;
  nextLine_ = false;
  face_ = plane_ = -1;
  size_ = 0;
}

char* PageContent::reserve(size_t length) {
  if (buffer_.size() - used_ < length) buffer_.resize(2 * buffer_.size() + length);
  return buffer_.data() + used_;
}

void PageContent::raw(std::string_view text) { commit(putText(reserve(text.size()), text)); }

void PageContent::number(int64_t value) { commit(formatDecimal(reserve(kDecimalRoom), value)); }

void PageContent::beginText() {
  raw("BT\n");
  lineX_ = lineY_ = 0;
  nextLine_ = false;
}

void PageContent::endText() {
  if (nextLine_) raw("T* ");
  nextLine_ = false;
  raw("ET\n");
}

void PageContent::setLeading(int32_t leading) {
  number(leading);
  raw(" TL\n");
  leading_ = leading;
}

void PageContent::moveTo(int32_t x, int32_t y) {
  if (nextLine_) raw("T* ");  // a move that nothing was shown after
  nextLine_ = false;
  if (leading_ != 0 && x == lineX_ && int64_t{y} == int64_t{lineY_} - leading_) {
    nextLine_ = true;  // the next show moves down with '
    lineY_ = y;
    return;
  }
  char* p = reserve(2 * kDecimalRoom + 5);  // "X Y Td "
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

void PageContent::show(int face, int32_t size, const char* text, size_t length,
                       const ByteKernels* plain) {
  setFont(face, 0, size);
  char* p;
  if (plain != nullptr) {
    p = reserve(plainLiteralRoom(length) + 4);  // and the operator
    *p++ = '(';
    p = plain->escapeCopy(p, text, length);
    *p++ = ')';
  } else {
    p = putLiteral(reserve(literalRoom(length) + 4), text, length);
  }
  commit(putText(p, nextLine_ ? " '\n" : " Tj\n"));
  nextLine_ = false;
}

void PageContent::show(int face, int32_t size, const char16_t* glyphs, size_t length) {
  for (size_t start = 0; start < length;) {
    int plane = 0;
    size_t end = runEnd(glyphs, start, length, plane);
    setFont(face, plane, size);
    fonts_.shown(face, plane, glyphs + start, end - start);
    char* p = reserve(literalRoom(end - start) + 4);
    *p++ = '(';
    for (size_t i = start; i < end; ++i) p = putEscaped(p, static_cast<char>(glyphs[i] & 0xff));
    commit(putText(p, nextLine_ ? ") '\n" : ") Tj\n"));
    nextLine_ = false;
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
