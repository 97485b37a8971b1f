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
    widths[points - kSmallestPoints] = static_cast<int16_t>(60 * points - 1);
  }
  return widths;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::array<int16_t, 26> courierWidthTable = makeCourierWidths();

std::string parseFontSpec(std::string_view font, int32_t& size) {
  // The first character always belongs to the name, even when a digit.
  size_t nameLength = font.size();
  while (nameLength > 1 && isDigit(font[nameLength - 1])) --nameLength;
  uint32_t number = 0;
  for (char c : font.substr(nameLength)) number = number * 10u + static_cast<uint32_t>(c - '0');
  size = static_cast<int32_t>(number * 100u);
  return std::string(font.substr(0, nameLength));
}

int16_t bodyCharWidth(std::string_view name, int32_t size, const std::string& programName) {
  int32_t points = size / 100;
  if (name != "Courier") {
    throw JobEnd{1, diagnostic(programName, "can only use Courier - sorry!!")};
  }
  if (points < kSmallestPoints || points > kLargestPoints) {
    // "bwteen" is the historic spelling; scripts may match on it.
    throw JobEnd{1, diagnostic(programName, std::to_string(points) +
                                                " not bwteen valid font sizes of 5 and 30 - sorry!!")};
  }
  return courierWidthTable[static_cast<size_t>(points - kSmallestPoints)];
}

void addDocumentFont(DocumentFontList& list, std::string_view name) {
  if (std::find(list.names.begin(), list.names.end(), name) == list.names.end()) {
    list.names.emplace_back(name);
  }
}

}  // namespace quillpage
