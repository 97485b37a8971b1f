// The stand-in fonts of a PDF document: a character without a glyph prints
// as '?' (a wide one as '?' and a blank), drawn from a font over the face's
// own standard font in which every code is the '?' glyph and the /ToUnicode
// map gives the character back, so that every reader that copies text out
// gives the character. A wide character's code advances over the '?' and
// the blank after it, so no blank copies out after it. Codes are given in
// the order characters are first met, 255 a font; the fonts are written at
// the document's end, when their characters are all known.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/pdf_output.h"

namespace quillpage {

inline constexpr uint32_t kStandInCodes = 255;  // a font's, 1 to 255

struct StandInCode {
  uint32_t font;  // from 0
  uint8_t code;   // from 1
};

// What a face's stand-in fonts draw: its standard font's '?', and the
// advance of '?' and of the blank, in thousandths of the size.
struct StandInFace {
  std::string baseFont;
  int32_t questionWidth;
  int32_t blankWidth;
};

class StandInFonts {
 public:
  // The code of a character, wide when its '?' advances over its blank
  // too; the same for every face. Notes that the face shows the font.
  StandInCode code(int face, char32_t character, bool wide);

  // Writes a /ToUnicode map for each stand-in font and a font object for
  // each face that shows it, numbered from next; appends their resource
  // names to fontNames. faces is by face index. Returns one more than the
  // highest number used.
  uint32_t write(PdfOutput& out, uint32_t next, const std::vector<StandInFace>& faces,
                 std::string& fontNames) const;

 private:
  struct Character {
    char32_t codePoint;
    bool wide;
  };
  std::vector<Character> characters_;                  // in the order first met
  std::unordered_map<uint64_t, uint32_t> positions_;  // in characters_, by codePoint and wide
  std::vector<std::vector<bool>> shown_;               // by face, by font
};

// The name a content stream gives a face's stand-in font: "/Q0.1".
std::string standInResourceName(int face, uint32_t font);

}  // namespace quillpage
