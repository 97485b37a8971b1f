// Fonts written as "Courier10" (a PostScript name followed at once by
// whole points), the body font test with its character width, and the
// distinct font names the document header announces.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillpage {

// Width of one body character in hundredths of a point, 5 to 30 points.
extern const std::array<int16_t, 26> courierWidthTable;

// Splits a font into its name (returned) and its size in
// hundredths of a point. The size is the longest run of digits at the end
// that does not take in the first character; none gives 0. A size too large
// for 32 bits of hundredths would wrap: checkBodyFont and checkTitleFont
// refuse it first.
std::string parseFontSpec(std::string_view font, int32_t& size);

// Throws JobEnd (status 1), with bodyCharWidth's messages, unless the body
// font is exactly "Courier" followed by 5 to 30 points. The size is tested
// as written, so one of any length is named as typed, never wrapped.
void checkBodyFont(std::string_view font, const std::string& programName);

// The character width of the body font. Throws JobEnd (status 1) unless the
// name is exactly "Courier" and the size is 5 to 30 whole points.
int16_t bodyCharWidth(std::string_view name, int32_t size, const std::string& programName);

// Throws JobEnd (status 1) unless the title font is a PostScript name
// (1 to 127 printable ASCII characters, none of them a delimiter) followed
// by a size of 1 to 72 whole points; name and size are split as for the
// prolog (the size is the digits at the end).
void checkTitleFont(std::string_view font, const std::string& programName);

struct DocumentFontList {
  std::vector<std::string> names;  // in the order added, each name once
};

void addDocumentFont(DocumentFontList& list, std::string_view name);

}  // namespace quillpage
