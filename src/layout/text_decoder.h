// Turns the bytes of one input line into glyphs of the glyph planes, one
// per page column, as the -X encoding reads them. Strict UTF-8 that falls
// back to Windows-1252 byte by byte, so no input is ever refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/byte_kernels.h"

namespace quillpage {

enum class TextEncoding { ascii, latin1, utf8 };

// The -X value, any case: "ascii"; "latin1", "latin-1", "iso-8859-1",
// "cp1252", "windows-1252"; "utf-8", "utf8". nullopt for any other.
std::optional<TextEncoding> findTextEncoding(std::string_view name);

// A strict UTF-8 sequence (no overlong form, surrogate or value above
// U+10FFFF) at p: its code point and length, or a length of 0 when none
// starts there.
struct Utf8Sequence {
  char32_t codePoint;
  size_t length;
};
Utf8Sequence decodeUtf8Sequence(const uint8_t* p, const uint8_t* end);

// Decodes one line (no line end), appending one glyph
// per column to out as the code (plane << 8 | slot); bytes below 0x80, tabs
// and form feeds among them, stay plane 0 slots of their own value. ascii
// and latin1 map every byte so. In utf-8 a byte outside a valid sequence is
// its own plane 0 slot (Windows-1252); zero-width characters and the soft
// hyphen are dropped, a byte order mark wherever it is; a combining mark
// composes with the character before it or is dropped; a character without
// a glyph of its own prints its look-alike (findLookalike), else '?', and a
// wide one '?' and a blank. Returns how many characters had neither a
// glyph nor a look-alike (marks dropped included). startOfInput marks the
// line that may open with the signature.
// standIns, when given, receives each character printed as '?' for want
// of a glyph: its '?' as an offset in out, and the character.
struct StandIn {
  uint32_t mark;  // decodeLineCodes: the offset in out; the writer's: which '?' of the line
  char32_t codePoint;
  bool operator==(const StandIn&) const = default;
};
size_t decodeLineCodes(std::string_view bytes, TextEncoding encoding, bool startOfInput,
                       std::u16string& out, std::vector<StandIn>* standIns = nullptr);
// The same with the decoding kernel of kernels (decodeLineCodes takes the
// fastest), or with none: a character at a time, the reference of the
// kernels. Every way gives the same codes and stand-ins.
size_t decodeLineCodesWith(std::string_view bytes, TextEncoding encoding, bool startOfInput,
                           std::u16string& out, const ByteKernels* kernels,
                           std::vector<StandIn>* standIns);

// The glyph codes of the decoding kernels (core/glyph_kernels.h): each
// character's in the glyph planes, but a mark's, which composes.
const GlyphCodeTable& glyphCodeTable();

// The overstrike of typewriter output, in codes decodeLineCodes made, from
// from on: a character struck again over a backspace becomes one character
// marked bold (kBoldGlyph, layout/plane_runs.h), one struck with '_' (either
// first) underlined, and both for "_\bX\bX". Only printable characters pair;
// any other backspace stays. Returns whether any pair was found; when none
// was, codes are as they were.
bool resolveOverstrike(std::u16string& codes, size_t from);

// Under UTF-8, the line and paragraph separators (U+2028, U+2029) end a
// line as a line feed would: the offset of the first in bytes, or npos.
size_t findLineSeparator(std::string_view bytes);
inline constexpr size_t kLineSeparatorLength = 3;

}  // namespace quillpage
