/*
 * Gives each distinct pair of character and width a slot in one list shared by all faces, then
 * turns the list into PDF fonts. A slot's position alone fixes its font and code, so slots are
 * only appended. code() fills the list and marks which face uses which font; write() reads both,
 * so it must follow the last code().
 */
#include "pdf/stand_in_font.h"

#include <algorithm>

#include "pdf/pdf_fonts.h"

namespace quillpage {

namespace {

// The codes of a font, 1 to count, each the '?' glyph.
void writeEncoding(PdfOutput& out, uint32_t count) {
  // The leading 1 numbers the names after it 1, 2, 3 and so on, so count must equal the font's
  // /LastChar.
  out.write("/Encoding << /Type /Encoding /Differences [1");
  for (uint32_t code = 1; code <= count; ++code) {
    out.write(code % 16 == 0 ? "\n/question" : " /question");
  }
  out.write("] >>\n");
}

}  // namespace

std::string standInResourceName(int face, uint32_t font) {
  // The dot keeps face 1, font 11 apart from face 11, font 1.
  return "/Q" + std::to_string(face) + "." + std::to_string(font);
}

StandInCode StandInFonts::code(int face, char32_t character, bool wide) {
  // The low bit holds wide, so both forms of a character get slots: wide U+4E2D gives 0x9C5B,
  // narrow 0x9C5A.
  uint64_t key = uint64_t{character} << 1 | (wide ? 1 : 0);
  auto [at, added] = positions_.try_emplace(key, static_cast<uint32_t>(characters_.size()));
  if (added) characters_.push_back({character, wide});
  // Position 254 is font 0, code 255; position 255 is font 1, code 1.
  StandInCode code{at->second / kStandInCodes, static_cast<uint8_t>(at->second % kStandInCodes + 1)};
  auto index = static_cast<size_t>(face);
  if (shown_.size() <= index) shown_.resize(index + 1);
  std::vector<bool>& fonts = shown_[index];
  if (fonts.size() <= code.font) fonts.resize(code.font + 1);
  fonts[code.font] = true;
  return code;
}

uint32_t StandInFonts::write(PdfOutput& out, uint32_t next, const std::vector<StandInFace>& faces,
                             std::string& fontNames) const {
  // Rounds up: 256 characters need 2 fonts, and none need 0, which leaves next unchanged.
  auto fonts = static_cast<uint32_t>((characters_.size() + kStandInCodes - 1) / kStandInCodes);
  for (uint32_t font = 0; font < fonts; ++font) {
    size_t first = size_t{font} * kStandInCodes;
    auto count = static_cast<uint32_t>(std::min<size_t>(kStandInCodes, characters_.size() - first));
    std::vector<std::string> chars;
    for (uint32_t code = 1; code <= count; ++code) {
      chars.push_back(hexSlot(static_cast<int>(code)) + " <" +
                      hexUnits(characters_[first + code - 1].codePoint) + ">\n");
    }
    // One map serves every face's version of this font, since codes don't depend on the face.
    uint32_t map = next++;
    out.streamObject(map, "", toUnicodeCMap(chars, {}));
    for (size_t face = 0; face < shown_.size(); ++face) {
      // A face's flags reach only to the highest font it used, so the size test must come before
      // the lookup.
      if (shown_[face].size() <= font || !shown_[face][font]) continue;
      // Unchecked: faces needs an entry for each face passed to code().
      const StandInFace& look = faces[face];
      uint32_t object = next++;
      fontNames += standInResourceName(static_cast<int>(face), font) + " " +
                   std::to_string(object) + " 0 R\n";
      out.beginObject(object);
      out.print("<< /Type /Font /Subtype /Type1 /BaseFont /", look.baseFont,
                "\n/FirstChar 1 /LastChar ", count, "\n/Widths [");
      for (uint32_t code = 1; code <= count; ++code) {
        int32_t width = look.questionWidth;
        if (characters_[first + code - 1].wide) width += look.blankWidth;
        out.print(code % 16 == 1 ? "\n" : " ", width);
      }
      out.write("]\n");
      writeEncoding(out, count);
      out.print("/ToUnicode ", map, " 0 R\n>>\n");
      out.endObject();
    }
  }
  return next;
}

}  // namespace quillpage
