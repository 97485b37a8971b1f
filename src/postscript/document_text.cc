#include "postscript/document_text.h"

#include <algorithm>

#include "core/literal.h"
#include "layout/plane_runs.h"

namespace quillpage {

namespace {

// A literal of the slots of length glyphs (plane << 8 | slot).
char* putSlotLiteral(char* p, const char16_t* text, size_t length) {
  *p++ = '(';
  for (size_t i = 0; i < length; ++i) p = putEscaped(p, static_cast<char>(text[i] & 0xff));
  *p++ = ')';
  return p;
}

}  // namespace

// Each run as its plane and the literal of its slots, in one pass: the rule
// of runEnd (layout/plane_runs.h) spelled out in the copy, with the plane's
// digit written when the run's first character outside ASCII comes (planes
// are fewer than ten). One branch a character, at the run's end: mixed text
// would mispredict a branch between ASCII and the rest, and calling
// joinsRun here measured 4% slower on such text.
char* putRuns(char* p, const char16_t* text, size_t length) {
  *p++ = '[';
  for (size_t i = 0; i < length;) {
    if (i > 0) *p++ = ' ';
    char* digit = p;
    p = putText(p, "0 (");
    int plane = -1;
    for (; i < length; ++i) {
      char16_t c = text[i];
      bool ascii = inEveryPlane(c);
      if (!ascii & (plane < 0)) plane = planeOf(c);
      if (!ascii & (planeOf(c) != plane)) break;
      auto b = static_cast<char>(c & 0xff);  // slots of 0x80 and up need no escape
      if (isControlByte(c)) [[unlikely]] {
        p = putEscaped(p, b);  // in octal
        continue;
      }
      *p = '\\';
      p += ascii & isQuoted(b);
      *p++ = b;
    }
    *digit = static_cast<char>('0' + std::max(plane, 0));
    *p++ = ')';
  }
  *p++ = ']';
  return p;
}

void writePSString(OutputSink& out, const char* text, size_t length) {
  out.commit(putLiteral(out.reserve(literalRoom(length)), text, length));
}

namespace {

// A text written by put into at most room bytes, as a string: no stream is
// needed for the few texts of a page.
template <typename Put>
std::string textOf(size_t room, Put put) {
  std::string result(room, '\0');
  result.resize(static_cast<size_t>(put(result.data()) - result.data()));
  return result;
}

}  // namespace

std::string documentText(TextEncoding encoding, std::string_view text) {
  if (encoding != TextEncoding::utf8) {
    return textOf(literalRoom(text.size()),
                  [&](char* p) { return putLiteral(p, text.data(), text.size()); });
  }
  std::u16string slots;
  decodeLineCodes(text, TextEncoding::utf8, false, slots);
  return documentText(slots);
}

std::string documentText(std::u16string_view glyphs) {
  if (allInPlaneZero(glyphs.data(), glyphs.size())) {
    return textOf(literalRoom(glyphs.size()),
                  [&](char* p) { return putSlotLiteral(p, glyphs.data(), glyphs.size()); });
  }
  return textOf(runsRoom(glyphs.size()),
                [&](char* p) { return putRuns(p, glyphs.data(), glyphs.size()); });
}

}  // namespace quillpage
