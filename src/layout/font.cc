/*
 * Splits a font such as "Courier10" into name and size, refuses body and title fonts that cannot
 * be used, and gives the width of a body character. The checks and parseFontSpec find the start of
 * the size with the same nameLengthOf, so they agree on the split. The checks judge the size by
 * its digits as text, and so have to come before parseFontSpec, whose 32-bit arithmetic can wrap.
 * A refusal leaves as a JobEnd that carries the finished diagnostic.
 */
#include "layout/font.h"

#include <algorithm>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

constexpr int kSmallestPoints = 5;
constexpr int kLargestPoints = 30;

constexpr std::array<int16_t, 26> makeCourierWidths() {
  std::array<int16_t, 26> widths{};
  for (int points = kSmallestPoints; points <= kLargestPoints; ++points) {
    // A Courier character is 0.6 of the size wide, 60 hundredths for each point; less one, that is
    // 599 at 10 points.
    widths[points - kSmallestPoints] = static_cast<int16_t>(60 * points - 1);
  }
  return widths;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr size_t kLongestTitleName = 127;
constexpr int kLargestTitlePoints = 72;

// Printable ASCII other than the characters that end a PostScript name.
bool isNameCharacter(char c) {
  // The bounds also shut out bytes from 0x80 up whether char is signed or not: they are then
  // either negative or above 0x7e.
  return c >= 0x21 && c <= 0x7e && std::string_view("()<>[]{}/%").find(c) == std::string_view::npos;
}

// Steps back over the digits at the end but stops at 1, so "12" gives 1 and "Courier10" gives 7;
// an empty font gives 0.
size_t nameLengthOf(std::string_view font) {
  size_t nameLength = font.size();
  while (nameLength > 1 && isDigit(font[nameLength - 1])) --nameLength;
  return nameLength;
}

// The size digits without their leading zeros: the number as typed.
std::string_view sizeDigitsOf(std::string_view font) {
  std::string_view digits = font.substr(nameLengthOf(font));
  // With no digit other than 0 the search returns npos, which min cuts to the length: "000"
  // becomes empty and later counts as 0 points.
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  return digits;
}

// The number of at most two digits.
int pointsOf(std::string_view digits) {
  int points = 0;
  for (char c : digits) points = points * 10 + (c - '0');
  return points;
}

// Why the title font cannot be used; null when it can.
const char* titleFontProblem(std::string_view font) {
  std::string_view name = font.substr(0, nameLengthOf(font));
  std::string_view digits = sizeDigitsOf(font);
  if (name.empty() || !std::all_of(name.begin(), name.end(), isNameCharacter)) {
    return "name is not a PostScript name";
  }
  if (name.size() > kLongestTitleName) return "name is longer than 127 characters";
  // Tested by length before pointsOf runs, so that its int cannot overflow.
  if (digits.size() > 2) return "size must be 1 to 72 points";  // three digits or more
  int points = pointsOf(digits);
  if (points < 1 || points > kLargestTitlePoints) return "size must be 1 to 72 points";
  return nullptr;
}

[[noreturn]] void refuseBodyName(const std::string& programName) {
  throw JobEnd{1, diagnostic(programName, "can only use Courier - sorry!!")};
}

// "bwteen" is the historic spelling; scripts may match on it.
[[noreturn]] void refuseBodySize(std::string_view points, const std::string& programName) {
  throw JobEnd{
      1, diagnostic(programName,
                    std::string(points) + " not bwteen valid font sizes of 5 and 30 - sorry!!")};
}

}  // namespace

const std::array<int16_t, 26> courierWidthTable = makeCourierWidths();

std::string parseFontSpec(std::string_view font, int32_t& size) {
  // The first character always belongs to the name, even when a digit.
  size_t nameLength = nameLengthOf(font);
  uint32_t number = 0;
  // Unsigned, so an overlong size wraps instead of being undefined: 4294967306 leaves 10 here.
  for (char c : font.substr(nameLength)) number = number * 10u + static_cast<uint32_t>(c - '0');
  size = static_cast<int32_t>(number * 100u);
  return std::string(font.substr(0, nameLength));
}

int16_t bodyCharWidth(std::string_view name, int32_t size, const std::string& programName) {
  // Drops any part of a point, so 3099 counts as 30 points.
  int32_t points = size / 100;
  if (name != "Courier") refuseBodyName(programName);
  if (points < kSmallestPoints || points > kLargestPoints) {
    refuseBodySize(std::to_string(points), programName);
  }
  // The range test above keeps the index within 0 to 25.
  return courierWidthTable[static_cast<size_t>(points - kSmallestPoints)];
}

void checkBodyFont(std::string_view font, const std::string& programName) {
  if (font.substr(0, nameLengthOf(font)) != "Courier") refuseBodyName(programName);
  std::string_view digits = sizeDigitsOf(font);
  if (digits.size() > 2) refuseBodySize(digits, programName);  // 100 points or more, of any length
  int points = pointsOf(digits);
  if (points < kSmallestPoints || points > kLargestPoints) {
    refuseBodySize(std::to_string(points), programName);
  }
}

void checkTitleFont(std::string_view font, const std::string& programName) {
  if (const char* problem = titleFontProblem(font)) {
    throw JobEnd{1, diagnostic(programName, "title font " + std::string(font) + " not usable: " + problem)};
  }
}

void addDocumentFont(DocumentFontList& list, std::string_view name) {
  if (std::find(list.names.begin(), list.names.end(), name) == list.names.end()) {
    list.names.emplace_back(name);
  }
}

}  // namespace quillpage
