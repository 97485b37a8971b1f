// One page's content stream as it is made: text operators for the body and
// the page furniture, held in one buffer until the page ends, when it is
// compressed whole. A page holds at most its columns' lines, so the buffer
// stays small. Positions are in hundredths of a point, as in the
// layout; the page's first operator scales them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/byte_kernels.h"
#include "core/literal.h"
#include "core/unset_bytes.h"
#include "pdf/pdf_fonts.h"

namespace quillpage {

class PageContent {
 public:
  explicit PageContent(PdfFonts& fonts) : fonts_(fonts) {}

  void clear();
  std::string_view bytes() const { return {buffer_.data(), used_}; }

  // Operators written as they stand.
  void raw(std::string_view text);
  void number(int64_t value);

  // BT and ET; BT sets the line start back to the origin.
  void beginText();
  void endText();
  // TL: the distance from one line to the next.
  void setLeading(int32_t leading);
  // Moves the line start to (x, y): with Td, or, when that is one leading
  // straight down, by showing the next text with ' (T* and Tj in one).
  void moveTo(int32_t x, int32_t y);
  // Tf, only when the face, plane or size changes.
  void setFont(int face, int plane, int32_t size);

  // Shows bytes as slots of plane 0, or glyphs written (plane << 8 | slot)
  // as runs in their planes' fonts: ASCII stays in the plane of the run it
  // falls in, as the PostScript page writer cuts its runs.
  // plain, when given, escapes text that holds no special byte (the fast
  // path's pieces, which may be read past their end).
  void show(int face, int32_t size, const char* text, size_t length,
            const ByteKernels* plain = nullptr);
  void show(int face, int32_t size, const char16_t* glyphs, size_t length);

  // Width in hundredths of a point.
  int64_t width(int face, int32_t size, const char16_t* glyphs, size_t length);

 private:
  char* reserve(size_t length);
  void commit(char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }

  PdfFonts& fonts_;
  UnsetBytes buffer_ = UnsetBytes(64 * 1024);  // written before it is read
  size_t used_ = 0;
  int32_t lineX_ = 0;
  int32_t lineY_ = 0;
  int32_t leading_ = 0;    // 0: not set on this page
  bool nextLine_ = false;  // a move one leading down waits for the next show
  int face_ = -1;
  int plane_ = -1;
  int32_t size_ = 0;
};

}  // namespace quillpage
