#include "layout/text_decoder.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/byte_kernels.h"

#include "layout/glyph_planes.h"
#include "layout/plane_runs.h"
#include "layout/utf8_for_tests.h"

namespace quillpage {
namespace {

// One column on the page as these tests compare it: a slot of one plane.
struct Glyph {
  uint8_t plane;
  uint8_t slot;
};

// decodeLineCodes over glyphs: out's glyphs as codes, the line's appended,
// and all of them back as glyphs.
size_t decodeLine(std::string_view bytes, TextEncoding encoding, bool startOfInput,
                  std::vector<Glyph>& out) {
  std::u16string codes;
  for (Glyph g : out) codes.push_back(static_cast<char16_t>(g.plane << 8 | g.slot));
  size_t missing = decodeLineCodes(bytes, encoding, startOfInput, codes);
  out.clear();
  for (char16_t c : codes) out.push_back({static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
  return missing;
}

// The glyph names of the decoded line, with one blank between them.
std::string shownNames(const std::vector<Glyph>& glyphs) {
  std::string names;
  for (Glyph g : glyphs) {
    const char* name = planeGlyphName(g.plane, g.slot);
    if (!names.empty()) names += ' ';
    names += name ? name : ".notdef";
  }
  return names;
}

std::vector<Glyph> planeZeroSlots(std::string_view bytes) {
  std::vector<Glyph> glyphs;
  for (unsigned char byte : bytes) glyphs.push_back({0, byte});
  return glyphs;
}

void expectSameGlyphs(const std::vector<Glyph>& got, const std::vector<Glyph>& want,
                      const std::string& label) {
  ASSERT_EQ(got.size(), want.size()) << label;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].plane, want[i].plane) << label << " at " << i;
    EXPECT_EQ(got[i].slot, want[i].slot) << label << " at " << i;
  }
}

TEST(FindTextEncoding, NamesInAnyCase) {
  struct {
    const char* name;
    std::optional<TextEncoding> encoding;
  } cases[] = {
      {"ascii", TextEncoding::ascii},
      {"ASCII", TextEncoding::ascii},
      {"latin1", TextEncoding::latin1},
      {"Latin-1", TextEncoding::latin1},
      {"ISO-8859-1", TextEncoding::latin1},
      {"cp1252", TextEncoding::latin1},
      {"Windows-1252", TextEncoding::latin1},
      {"utf-8", TextEncoding::utf8},
      {"UTF-8", TextEncoding::utf8},
      {"Utf8", TextEncoding::utf8},
      {"", std::nullopt},
      {"utf", std::nullopt},
      {"utf-16", std::nullopt},
      {"utf_8", std::nullopt},
      {"latin2", std::nullopt},
      {"iso8859-1", std::nullopt},
      {" ascii", std::nullopt},
      {"ascii ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(findTextEncoding(c.name), c.encoding) << c.name;
}

// ASCII, control bytes included, is plane 0 at its own codes in every
// encoding, whatever the length around the sixteen-byte steps.
TEST(DecodeLine, AsciiStaysAsItIs) {
  const std::string cases[] = {
      "",
      "A",
      "\t\f\x01\x1F\x7F",
      "0123456789abcde",
      "0123456789abcdef",
      "0123456789abcdefg",
      "The quick brown fox jumps over the lazy dog.\tThen it rests. 1234567",
  };
  for (auto encoding : {TextEncoding::ascii, TextEncoding::latin1, TextEncoding::utf8}) {
    for (const auto& line : cases) {
      std::vector<Glyph> out = {{3, 'x'}};  // glyphs already there stay
      EXPECT_EQ(decodeLine(line, encoding, true, out), 0u) << line;
      std::vector<Glyph> want = {{3, 'x'}};
      for (Glyph g : planeZeroSlots(line)) want.push_back(g);
      expectSameGlyphs(out, want, line);
    }
  }
}

TEST(DecodeLine, SingleByteEncodingsKeepEveryByte) {
  const std::string line =
      "\xEF\xBB\xBF"
      "caf\xE9 \x80\x81\x9D\xA0\xAD\xFF";
  for (auto encoding : {TextEncoding::ascii, TextEncoding::latin1}) {
    std::vector<Glyph> out;
    EXPECT_EQ(decodeLine(line, encoding, true, out), 0u);
    expectSameGlyphs(out, planeZeroSlots(line), "single byte");
  }
}

TEST(DecodeLine, Utf8Characters) {
  struct {
    const char* bytes;
    const char* names;
    size_t missing;
  } cases[] = {
      {"A\xC3\xA9", "A eacute", 0},
      {"\xE2\x82\xAC\xE2\x80\x94", "Euro emdash", 0},
      {"\xD0\x90\xCE\xA9", "afii10017 uni03A9", 0},
      {"\xE2\x94\x80", "SF100000", 0},
      {"'`", "quotesingle grave", 0},
      {"\xC2\xA0", "space", 0},
      // Marks compose, one step at a time, or are dropped and counted.
      {"e\xCC\x81", "eacute", 0},
      {"A\xCC\x8A=\xCC\xB8", "Aring notequal", 0},
      {"\xCE\xB9\xCC\x88\xCC\x81", "iotadieresistonos", 0},
      {"q\xCC\x81x", "q x", 1},
      {"\xCC\x81", "", 1},
      {"e\xE2\x80\x8D\xCC\x81", "e", 1},
      {"\xC3\xA9\xCC\x81", "eacute", 1},
      // Characters without a glyph: one '?', and a blank after a wide one.
      {"\xD7\x90", "question", 1},
      {"\xC2\x85", "question", 1},
      {"\xEF\xBF\xBF", "question", 1},
      {"a\xE4\xB8\x80"
       "b",
       "a question space b", 1},
      {"\xF0\x9F\x98\x80", "question space", 1},
      {"\xE4\xB8\x80\xCC\x81", "question space", 2},
      // Zero-width characters and the soft hyphen are dropped and not counted.
      {"a\xE2\x80\x8B"
       "b\xE2\x80\x8C"
       "c\xE2\x81\xA0"
       "d\xEF\xBB\xBF"
       "e\xC2\xAD"
       "f",
       "a b c d e f", 0},
      {"e\xC2\xAD\xCC\x81", "e", 1},
  };
  for (const auto& c : cases) {
    std::vector<Glyph> out;
    EXPECT_EQ(decodeLine(c.bytes, TextEncoding::utf8, false, out), c.missing) << c.bytes;
    EXPECT_EQ(shownNames(out), c.names) << c.bytes;
  }
}

// A character without a glyph of its own prints its look-alike, not
// counted; a mark after it is dropped. Look-alikes longer than their bytes
// make room, also many in a row and after glyphs already in the line.
TEST(DecodeLine, Utf8Lookalikes) {
  struct {
    const char* bytes;
    const char* names;
    size_t missing;
  } cases[] = {
      {"a\xE2\x80\x83"
       "b\xE2\x80\xAF"
       "c",
       "a space b space c", 0},
      {"\xE3\x80\x80x", "space space x", 0},
      {"x\xE2\x80\x90y\xE2\x80\x91z", "x hyphen y hyphen z", 0},
      {"\xEF\xBC\xA1\xEF\xBD\x82", "A space b space", 0},
      {"H\xE2\x82\x82O", "H two O", 0},
      {"\xC7\x84", "D Zcaron", 0},
      {"\xE2\x85\xA7.", "V I I I period", 0},
      {"\xE2\x85\xA7\xE2\x85\xA7\xE2\x85\xA7\xE2\x85\xA7",
       "V I I I V I I I V I I I V I I I", 0},
      {"\xE2\x92\x87\xE2\x91\xA9", "parenleft two zero parenright one zero", 0},
      {"\xEF\xBD\x81\xCC\x81", "a space", 1},
      {"\xE2\x80\x83\xCC\x81", "space", 1},
      {"\xE3\x8E\x92", "question space", 1},
  };
  for (const auto& c : cases) {
    std::vector<Glyph> out;
    EXPECT_EQ(decodeLine(c.bytes, TextEncoding::utf8, false, out), c.missing) << c.bytes;
    EXPECT_EQ(shownNames(out), c.names) << c.bytes;
  }
  std::vector<Glyph> out(40, Glyph{0, 'x'});
  EXPECT_EQ(decodeLine("\xE2\x85\xA7\xE2\x85\xA7", TextEncoding::utf8, false, out), 0u);
  std::string want;
  for (int i = 0; i < 40; ++i) want += "x ";
  EXPECT_EQ(shownNames(out), want + "V I I I V I I I");
}

TEST(DecodeLine, Utf8ByteOrderMark) {
  struct {
    const char* bytes;
    bool startOfInput;
    const char* names;
  } cases[] = {
      {"\xEF\xBB\xBF" "A", true, "A"},
      {"\xEF\xBB\xBF", true, ""},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "A",
       true, "A"},
      {"\xEF\xBB\xBF" "A", false, "A"},  // U+FEFF is also zero-width
      {"A\xEF\xBB\xBF", true, "A"},
      {"\xEF\xBB", true, "idieresis guillemotright"},  // cut short: two cp1252 bytes
  };
  for (const auto& c : cases) {
    std::vector<Glyph> out;
    EXPECT_EQ(decodeLine(c.bytes, TextEncoding::utf8, c.startOfInput, out), 0u) << c.bytes;
    EXPECT_EQ(shownNames(out), c.names) << c.bytes;
  }
}

// A byte outside a valid sequence is its own Windows-1252 slot in plane 0,
// not counted; the bytes after it are read afresh.
TEST(DecodeLine, Utf8InvalidBytesAreWindows1252) {
  struct {
    const char* name;
    std::string bytes;
    std::string slots;
  } cases[] = {
      {"lone lead", "caf\xE9", "caf\xE9"},
      {"lone continuations", "\x80\x81\x8D\x9D\xBF", "\x80\x81\x8D\x9D\xBF"},
      {"lone soft hyphen byte, shown as latin1 does", "a\xAD" "b", "a\xAD" "b"},
      {"overlong two bytes", "\xC0\xAF\xC1\xBF", "\xC0\xAF\xC1\xBF"},
      {"overlong three bytes", "\xE0\x80\xAF", "\xE0\x80\xAF"},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", "\xF0\x8F\xBF\xBF"},
      {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
      {"leads F5 to FF", "\xF5\x80\x80\x80\xF8\xFE\xFF", "\xF5\x80\x80\x80\xF8\xFE\xFF"},
      {"cut at the end", "x\xE2\x82", "x\xE2\x82"},
      {"cut by ASCII", "\xE2\x82x\xF0\x9F\x98x", "\xE2\x82x\xF0\x9F\x98x"},
      {"valid after invalid", "\xE9\xE2\x82\xAC", "\xE9\x80"},
      {"after a long ASCII run", "0123456789abcdefghij\xE9", "0123456789abcdefghij\xE9"},
  };
  for (const auto& c : cases) {
    std::vector<Glyph> out;
    EXPECT_EQ(decodeLine(c.bytes, TextEncoding::utf8, true, out), 0u) << c.name;
    expectSameGlyphs(out, planeZeroSlots(c.slots), c.name);
  }
}

// Every kernel this machine runs, the portable one first.
std::vector<const ByteKernels*> everyKernel() {
  std::vector<const ByteKernels*> kernels;
  for (const char* name : {"portable", "sse2", "avx2"}) {
    if (const ByteKernels* k = kernelsNamed(name)) kernels.push_back(k);
  }
  return kernels;
}

// What the decoding kernels meet: characters that need only their glyph,
// and all they must leave to the character-at-a-time way.
const std::vector<std::string> kProbes = {
    "\xC3\xA9",          // e acute: two bytes, plane 0
    "\xC5\x82",          // l stroke: two bytes, another plane
    "\xD0\x96",          // Cyrillic Zhe
    "\xE2\x82\xAC",      // euro sign: three bytes
    "\xE2\x80\x94",      // em dash
    "\xC2\x80",          // U+0080, the first of two bytes
    "\xDF\xBF",          // U+07FF, the last
    "\xE0\xA0\x80",      // U+0800, the first of three
    "\xED\x9F\xBF",      // U+D7FF, below the surrogates
    "\xEF\xBF\xBF",      // U+FFFF
    "e\xCC\x81",         // a mark composing with ASCII
    "\xC3\xA9\xCC\x81",  // a mark that does not compose
    "\xEF\xBB\xBF",      // byte order mark inside a line
    "\xC2\xAD",          // soft hyphen
    "\xE2\x80\x89",      // thin space: a look-alike
    "\xEF\xAC\x81",      // fi ligature: two glyphs
    "\xE4\xB8\xAD",      // wide, without a glyph
    "\xF0\x9F\x98\x80",  // four bytes
    // Lone bytes, overlong forms (two, three and four bytes), surrogates,
    // above U+10FFFF, cut short, cut by another character, control bytes.
    "\x80", "\xBF", "\xFF", "\xFE", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xE0\x9F\xBF",
    "\xF0\x8F\xBF\xBF", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
    "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xE2\x82x", "\xC3\xC3\xA9", "\x01\x7F\t\f"};

struct Decoded {
  std::u16string codes;
  size_t missing;
  std::vector<StandIn> standIns;
};

Decoded decodeWith(std::string_view bytes, bool startOfInput, const ByteKernels* kernels) {
  Decoded d;
  d.missing =
      decodeLineCodesWith(bytes, TextEncoding::utf8, startOfInput, d.codes, kernels, &d.standIns);
  return d;
}

// Each probe at every offset of two blocks and across their edges, after
// and before ASCII, two- and three-byte text: every kernel decodes the line
// as the character-at-a-time way does.
TEST(DecodeKernels, AgreeWithOneCharacterAtATime) {
  const std::vector<std::string> backgrounds = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xD0\x96x"};
  for (const ByteKernels* kernels : everyKernel()) {
    for (const std::string& background : backgrounds) {
      std::string filler;
      while (filler.size() < 80) filler += background;
      for (const std::string& probe : kProbes) {
        for (size_t at = 0; at <= 40; ++at) {
          for (size_t after : {0, 1, 2, 17, 40}) {
            // Bytes, not characters, of filler: a cut character too.
            std::string line = filler.substr(0, at) + probe + filler.substr(0, after);
            for (bool start : {false, true}) {
              Decoded want = decodeWith(line, start, nullptr);
              Decoded got = decodeWith(line, start, kernels);
              ASSERT_EQ(got.codes, want.codes) << kernels->name << " on " << line;
              ASSERT_EQ(got.missing, want.missing) << kernels->name << " on " << line;
              ASSERT_EQ(got.standIns, want.standIns) << kernels->name << " on " << line;
            }
          }
        }
      }
    }
  }
}

// The kernels take what needs only its glyph, whole, and stop right before
// the first other character, which the character-at-a-time way then takes.
TEST(DecodeKernels, TakeWhatNeedsOnlyItsGlyph) {
  std::string text;
  const char* pieces[] = {"Gr\xC3\xB6\xC3\x9F" "e ", "\xD0\x9C\xD0\xBE\xD1\x81", " \xE2\x82\xAC",
                          "\xE2\x80\x94", "ja\xC5\xBA\xC5\x84 ", "\xCE\xBB\xCF\x8C", "(x) "};
  for (int i = 0; i < 40; ++i) text += pieces[i % std::size(pieces)];
  const GlyphCodeTable& table = glyphCodeTable();
  for (const ByteKernels* kernels : everyKernel()) {
    for (size_t stop : {0, 5, 16, 31, 100}) {
      while ((static_cast<unsigned char>(text[stop]) & 0xC0) == 0x80) ++stop;  // a whole character
      std::string line = text;
      line.insert(stop, "\xCC\x81");  // a mark: it composes, the slow way
      std::u16string out(line.size() + kDecodeSlack, u'\0');
      auto bytes = reinterpret_cast<const uint8_t*>(line.data());
      Utf8Decoded d = kernels->decodeUtf8(bytes, line.size(), table, out.data());
      EXPECT_EQ(d.bytes, stop) << kernels->name;
      Decoded want = decodeWith(line.substr(0, stop), false, nullptr);
      EXPECT_EQ(out.substr(0, d.codes), want.codes) << kernels->name;
      d = kernels->decodeUtf8(bytes + stop + 2, line.size() - stop - 2, table, out.data());
      EXPECT_EQ(d.bytes, line.size() - stop - 2) << kernels->name << " after the mark";
    }
  }
}

// The formatter looks for tabs in a line's bytes: no character beyond
// ASCII may decode to one, through its glyph or a look-alike.
TEST(DecodeLine, OnlyATabByteIsATab) {
  for (char32_t c = 0x80; c < 0x30000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string bytes;
    appendUtf8(bytes, c);
    Decoded d = decodeWith(bytes, false, nullptr);
    ASSERT_EQ(d.codes.find(u'\t'), std::u16string::npos) << std::hex << static_cast<uint32_t>(c);
  }
}

// A kernel reads nothing past the bytes it is given: they end where an
// unreadable page begins, and every length ends there.
TEST(DecodeKernels, ReadNothingPastTheEnd) {
  auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapped = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* base = static_cast<uint8_t*>(mapped);
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  std::string text;
  while (text.size() < 100) text += "ab\xC3\xA9\xE2\x82\xAC";
  std::u16string out(text.size() + kDecodeSlack, u'\0');
  for (const ByteKernels* kernels : everyKernel()) {
    for (size_t n = 0; n <= text.size(); ++n) {
      uint8_t* at = base + page - n;
      std::memcpy(at, text.data() + text.size() - n, n);
      Utf8Decoded d = kernels->decodeUtf8(at, n, glyphCodeTable(), out.data());
      EXPECT_LE(d.bytes, n) << kernels->name;
    }
  }
  munmap(mapped, 2 * page);
}

// The codes as the tests below spell them: a styled character in braces
// with b, u or bu before it, a backspace ^H, any other code as UTF-8 of its
// slot's character.
std::string struck(const std::u16string& codes) {
  std::string text;
  for (char16_t code : codes) {
    char16_t style = styleOf(code);
    char16_t bare = unstyled(code);
    if (style != 0) text += style == kBoldGlyph ? "{b" : style == kUnderlinedGlyph ? "{u" : "{bu";
    char32_t c = bare == '\b' ? 0 : slotCodePoint(planeOf(bare), static_cast<uint8_t>(bare));
    if (bare == '\b') {
      text += "^H";
    } else {
      appendUtf8(text, c);
    }
    if (style != 0) text += '}';
  }
  return text;
}

// Overstrike as typewriter output means it: the same character again is
// bold, an underscore either side underlined, both in one group both; any
// other backspace stays, and a line without a pair is left as it was.
TEST(Overstrike, PairsBecomeOneStyledCharacter) {
  struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::string shown;  // as struck() spells it; "" for a line left alone
  } cases[] = {
      {"bold", "N\bNA\bAM\bME\bE", TextEncoding::ascii, "{bN}{bA}{bM}{bE}"},
      {"underscore first", "_\bO_\bP", TextEncoding::ascii, "{uO}{uP}"},
      {"underscore after", "O\b_", TextEncoding::ascii, "{uO}"},
      {"bold and underlined", "_\bX\bX", TextEncoding::ascii, "{buX}"},
      {"bold, then underlined", "X\bX\b_", TextEncoding::ascii, "{buX}"},
      {"struck three times", "X\bX\bX", TextEncoding::ascii, "{bX}"},
      {"underscore over itself", "_\b_", TextEncoding::ascii, "{b_}"},
      {"amid plain text", "a b\bbc d", TextEncoding::ascii, "a {bb}c d"},
      {"two characters disagree, a pair after", "a\bb\bb", TextEncoding::ascii, "a^H{bb}"},
      {"latin1 byte", "caf\xE9\b\xE9", TextEncoding::latin1, "caf{b\xC3\xA9}"},
      {"utf-8 two bytes", "\xC3\xA9\b\xC3\xA9", TextEncoding::utf8, "{b\xC3\xA9}"},
      {"utf-8 beyond plane 0", "\xD0\x96\b\xD0\x96_\b\xD0\x96", TextEncoding::utf8,
       "{b\xD0\x96}{u\xD0\x96}"},
      {"two characters disagree", "a\bb", TextEncoding::ascii, ""},
      {"backspace first", "\bx", TextEncoding::ascii, ""},
      {"backspace last", "x\b", TextEncoding::ascii, ""},
      {"tabs do not pair", "\t\b\t", TextEncoding::ascii, ""},
      {"control bytes do not pair", "\x01\b\x01 \x7F\b\x7F", TextEncoding::ascii, ""},
      {"two backspaces", "x\b\bx", TextEncoding::ascii, ""},
  };
  for (const auto& c : cases) {
    std::u16string codes = u"12";  // a prefix before from, never touched
    decodeLineCodes(c.bytes, c.encoding, false, codes);
    std::u16string before = codes;
    bool found = resolveOverstrike(codes, 2);
    EXPECT_EQ(found, !c.shown.empty()) << c.name;
    EXPECT_EQ(codes.substr(0, 2), u"12") << c.name;
    if (found) {
      EXPECT_EQ(struck(codes.substr(2)), c.shown) << c.name;
    } else {
      EXPECT_EQ(codes, before) << c.name;
    }
  }
}

TEST(Overstrike, FindsLineSeparators) {
  EXPECT_EQ(findLineSeparator("ab\xE2\x80\xA8."), 2u);
  EXPECT_EQ(findLineSeparator("\xE2\x82\xAC\xE2\x80\xA9"), 3u);
  EXPECT_EQ(findLineSeparator("\xE2\x80\xAA \xE2\x80"), std::string_view::npos);
  EXPECT_EQ(findLineSeparator("plain"), std::string_view::npos);
  // At every offset of a long line of dashes, and a paragraph separator cut short after it.
  for (size_t at = 0; at <= 40; ++at) {
    std::string line;
    for (size_t i = 0; i < at; ++i) line += i % 4 == 0 ? "\xE2\x80\x94" : "a";
    size_t separator = line.size();
    line += "\xE2\x80\xA9" + std::string(at % 5, '-') + "\xE2\x80";
    EXPECT_EQ(findLineSeparator(line), separator) << at;
    std::string_view after = std::string_view(line).substr(separator + 1);
    EXPECT_EQ(findLineSeparator(after), std::string_view::npos);
    for (const ByteKernels* kernels : everyKernel()) {
      EXPECT_EQ(kernels->findSeparator(line.data(), line.size()), separator) << kernels->name;
      EXPECT_EQ(kernels->findSeparator(after.data(), after.size()), after.size()) << kernels->name;
    }
  }
}

}  // namespace
}  // namespace quillpage
