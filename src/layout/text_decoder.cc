#include "layout/text_decoder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <iterator>

#include "core/ascii_case.h"
#include "core/byte_kernels.h"
#include "layout/glyph_planes.h"
#include "layout/glyph_planes_data.h"
#include "layout/plane_runs.h"

namespace quillpage {
namespace {

struct EncodingName {
  std::string_view name;
  TextEncoding encoding;
};

constexpr std::array<EncodingName, 8> kEncodingNames{{
    {"ascii", TextEncoding::ascii},
    {"latin1", TextEncoding::latin1},
    {"latin-1", TextEncoding::latin1},
    {"iso-8859-1", TextEncoding::latin1},
    {"cp1252", TextEncoding::latin1},
    {"windows-1252", TextEncoding::latin1},
    {"utf-8", TextEncoding::utf8},
    {"utf8", TextEncoding::utf8},
}};

constexpr uint64_t kHighBits = 0x8080808080808080;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// A glyph as the code (plane << 8 | slot) the formatter lays out.
inline void store(char16_t* at, uint8_t plane, uint8_t slot) {
  *at = static_cast<char16_t>(plane << 8 | slot);
}

// Writes into room the caller made in out, one code a byte; previous is the
// code point of the last glyph written, 0 when nothing may compose with it.
struct GlyphWriter {
  std::u16string& out;
  char16_t* dst;
  char32_t previous = 0;
  size_t missing = 0;
  std::vector<StandIn>* standIns = nullptr;

  void put(uint8_t plane, uint8_t slot, char32_t c) {
    store(dst++, plane, slot);
    previous = c;
  }
  void put(uint16_t code, char32_t c) {
    put(static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), c);
  }

  // c took length bytes of the line.
  void character(char32_t c, size_t length);
  void mark(char32_t c);
  void withoutGlyph(char32_t c, size_t length);
  void makeRoom(size_t more);
};

void GlyphWriter::character(char32_t c, size_t length) {
  if (isCombiningMark(c)) return mark(c);
  if (auto at = findGlyph(c)) return put(at->plane, at->slot, c);
  withoutGlyph(c, length);
}

// Zero-width characters and the soft hyphen are empty look-alikes, so text
// with glyphs never pays for telling them apart; out of line, it keeps
// character() small.
[[gnu::noinline]] void GlyphWriter::withoutGlyph(char32_t c, size_t length) {
  previous = 0;  // a mark after it is dropped; an invisible one parts its neighbours, as in NFC
  if (auto glyphs = findLookalike(c)) {
    if (glyphs->size() > length) makeRoom(glyphs->size() - length);
    dst = std::copy(glyphs->begin(), glyphs->end(), dst);
    return;
  }
  ++missing;
  if (standIns != nullptr) standIns->push_back({static_cast<uint32_t>(dst - out.data()), c});
  put(0, '?', 0);
  if (isWide(c)) put(0, ' ', 0);
}

// Only a look-alike of more glyphs than bytes (Roman eight, "(10)") needs it.
void GlyphWriter::makeRoom(size_t more) {
  auto at = static_cast<size_t>(dst - out.data());
  out.resize(out.size() + more);
  dst = out.data() + at;
}

void GlyphWriter::mark(char32_t c) {
  // previous is non-zero only after a glyph this writer put: dst[-1] is it.
  char32_t composed = previous ? composeMarks(previous, c) : 0;
  auto at = composed ? findGlyph(composed) : std::nullopt;
  if (!at) {
    ++missing;
    return;
  }
  store(dst - 1, at->plane, at->slot);
  previous = composed;
}

// Copies the run of ASCII bytes at p, 16 at a time while it lasts.
const uint8_t* copyAscii(const uint8_t* p, const uint8_t* end, GlyphWriter& w) {
  while (end - p >= 16) {
    uint64_t words[2];
    std::memcpy(words, p, sizeof words);
    if ((words[0] | words[1]) & kHighBits) break;
    for (int i = 0; i < 16; ++i) store(w.dst + i, 0, p[i]);
    w.dst += 16;
    p += 16;
  }
  while (p < end && *p < 0x80) store(w.dst++, 0, *p++);
  w.previous = p[-1];
  return p;
}

// The character that ends at p, which a decoding kernel took: ASCII, or a
// strict sequence of two or three bytes.
char32_t characterBefore(const uint8_t* p) {
  if (p[-1] < 0x80) return p[-1];
  const uint8_t* start = (p[-2] & 0xC0) == 0x80 ? p - 3 : p - 2;
  return decodeUtf8Sequence(start, p).codePoint;
}

// The character at p the slow way: a mark, a look-alike, a character
// without a glyph, four bytes, or a byte outside a valid sequence.
// Returns where the next one starts.
const uint8_t* decodeSlowly(const uint8_t* p, const uint8_t* end, GlyphWriter& w) {
  // Two bytes (Latin, Greek, Cyrillic) are the common sequence.
  // Their letters are answered by the direct tables, marks aside.
  if (*p >= 0xC2 && *p < 0xE0 && end - p >= 2 && isContinuation(p[1])) {
    auto c = static_cast<char32_t>((*p & 0x1F) << 6 | (p[1] & 0x3F));
    uint16_t code = glyph_data::kDirectSlots[c];
    bool mark = glyph_data::kCombiningMarkBits[c / 64] >> (c % 64) & 1;
    if (code != 0 && !mark) {
      w.put(code, c);
    } else {
      w.character(c, 2);
    }
    return p + 2;
  }
  Utf8Sequence s = decodeUtf8Sequence(p, end);
  if (s.length == 0) {
    w.put(0, *p, cp1252ToUnicode(*p));
    return p + 1;
  }
  w.character(s.codePoint, s.length);
  return p + s.length;
}

// No character's code: zeros that are never written, which take no memory.
const GlyphCodeTable& noGlyphCodes() {
  static std::array<uint16_t, GlyphCodeTable::kSize + 1> none{};
  static const GlyphCodeTable table{none.data()};
  return table;
}

// With kernels, the characters that need only their glyph go a block at a
// time, the others one at a time between them; without, every character
// goes one at a time, the ASCII runs aside.
void decodeUtf8(std::string_view bytes, bool startOfInput, const ByteKernels* kernels,
                GlyphWriter& w) {
  if (startOfInput && bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  auto p = reinterpret_cast<const uint8_t*>(bytes.data());
  auto end = p + bytes.size();
  // Until a character beyond ASCII comes the kernel has no codes, so it
  // takes ASCII alone: the table is made for text that needs it, not for
  // every title, and once made it is used from the start.
  static std::atomic<const GlyphCodeTable*> made{nullptr};
  const GlyphCodeTable* table = made.load(std::memory_order_acquire);
  if (table == nullptr && kernels != nullptr) table = &noGlyphCodes();
  while (p < end) {
    if (kernels != nullptr) {
      Utf8Decoded d = kernels->decodeUtf8(p, static_cast<size_t>(end - p), *table, w.dst);
      if (d.bytes != 0) {
        p += d.bytes;
        w.dst += d.codes;
        if (p == end) break;
        w.previous = characterBefore(p);
      }
      if (table == &noGlyphCodes()) {
        table = &glyphCodeTable();
        made.store(table, std::memory_order_release);
        continue;
      }
    } else if (*p < 0x80) {
      p = copyAscii(p, end, w);
      continue;
    }
    p = decodeSlowly(p, end, w);
  }
}

bool strikes(char16_t code) { return code >= 0x20 && code != 0x7F; }

// The one character that the strikes of a group leave, with its style, or
// 0 when they do not agree on one (neither '_' nor the same character).
char16_t overstruck(const char16_t* strikes, size_t count) {
  char16_t base = 0;
  int baseStrikes = 0;
  bool underscore = false;
  for (size_t i = 0; i < count; ++i) {
    char16_t c = strikes[i];
    if (c == '_') {
      underscore = true;
    } else if (base == 0 || c == base) {
      base = c;
      ++baseStrikes;
    } else {
      return 0;
    }
  }
  if (base == 0) return static_cast<char16_t>('_' | kBoldGlyph);  // underscores alone
  auto code = static_cast<unsigned>(base);
  if (baseStrikes > 1) code |= kBoldGlyph;
  if (underscore) code |= kUnderlinedGlyph;
  return static_cast<char16_t>(code);
}

}  // namespace

bool resolveOverstrike(std::u16string& codes, size_t from) {
  char16_t* text = codes.data();
  size_t length = codes.size();
  size_t out = from;
  bool found = false;
  char16_t group[16];
  for (size_t i = from; i < length;) {
    // A group: a printable character, then backspace and one again, and on.
    size_t count = 0;
    size_t end = i;
    if (strikes(text[i])) {
      group[count++] = text[end++];
      while (count < std::size(group) && end + 1 < length && text[end] == '\b' &&
             strikes(text[end + 1])) {
        group[count++] = text[end + 1];
        end += 2;
      }
    }
    char16_t one = count > 1 ? overstruck(group, count) : 0;
    if (one != 0) {
      text[out++] = one;
      found = true;
      i = end;
    } else {
      // Not a pair: its first character stays, and the rest is seen again.
      text[out++] = text[i++];
    }
  }
  codes.resize(out);
  return found;
}

size_t findLineSeparator(std::string_view bytes) {
  size_t at = portableFindSeparator(bytes.data(), bytes.size());
  return at < bytes.size() ? at : std::string_view::npos;
}

// The bounds on the second byte are what rule out overlong forms,
// surrogates and values above U+10FFFF.
Utf8Sequence decodeUtf8Sequence(const uint8_t* p, const uint8_t* end) {
  uint8_t lead = *p;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  uint8_t secondLow = 0x80, secondHigh = 0xBF;
  if (lead < 0xC2 || lead > 0xF4) return {0, 0};
  if (lead == 0xE0) secondLow = 0xA0;
  if (lead == 0xED) secondHigh = 0x9F;
  if (lead == 0xF0) secondLow = 0x90;
  if (lead == 0xF4) secondHigh = 0x8F;
  if (size_t(end - p) < length || p[1] < secondLow || p[1] > secondHigh) return {0, 0};
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(p[i])) return {0, 0};
    c = c << 6 | (p[i] & 0x3F);
  }
  return {c, length};
}

std::optional<TextEncoding> findTextEncoding(std::string_view name) {
  for (const auto& entry : kEncodingNames)
    if (equalsIgnoringAsciiCase(entry.name, name)) return entry.encoding;
  return std::nullopt;
}

// Built once, when the first character beyond ASCII comes: a plain run
// never pays for its 128 KiB.
const GlyphCodeTable& glyphCodeTable() {
  struct Built {
    std::array<uint16_t, GlyphCodeTable::kSize + 1> codes;
    Built() : codes{} {
      for (char32_t c = 0; c < 0x80; ++c) codes[c] = static_cast<uint16_t>(c);
      // findGlyph's two tables, marks left out: they compose.
      for (char32_t c = 0x80; c < glyph_data::kDirectLimit; ++c) {
        if (!isCombiningMark(c)) codes[c] = glyph_data::kDirectSlots[c];
      }
      for (size_t i = 0; i < glyph_data::kFarSlotCount; ++i) {
        const glyph_data::FarSlot& f = glyph_data::kFarSlots[i];
        if (f.codePoint < GlyphCodeTable::kSize && !isCombiningMark(f.codePoint)) {
          codes[f.codePoint] = static_cast<uint16_t>(f.plane << 8 | f.slot);
        }
      }
    }
  };
  static const Built built;
  static const GlyphCodeTable table{built.codes.data()};
  return table;
}

size_t decodeLineCodes(std::string_view bytes, TextEncoding encoding, bool startOfInput,
                       std::u16string& out, std::vector<StandIn>* standIns) {
  return decodeLineCodesWith(bytes, encoding, startOfInput, out, &bestKernels(), standIns);
}

size_t decodeLineCodesWith(std::string_view bytes, TextEncoding encoding, bool startOfInput,
                           std::u16string& out, const ByteKernels* kernels,
                           std::vector<StandIn>* standIns) {
  // A glyph a byte at most (a wide '?' and its blank take 3 or 4), but for
  // a look-alike longer than its bytes, which makes its own room; and the
  // kernel's slack.
  const size_t first = out.size();
  if (encoding != TextEncoding::utf8) {
    out.resize(first + bytes.size());
    char16_t* dst = out.data() + first;
    for (unsigned char byte : bytes) *dst++ = byte;
    return 0;
  }
  out.resize(first + bytes.size() + kDecodeSlack);
  GlyphWriter w{out, out.data() + first};
  w.standIns = standIns;
  decodeUtf8(bytes, startOfInput, kernels, w);
  out.resize(static_cast<size_t>(w.dst - out.data()));
  return w.missing;
}

}  // namespace quillpage
