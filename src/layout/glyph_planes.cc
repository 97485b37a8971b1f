/*
 * Turns code points into font slots and back by reading constant tables. Where a table is indexed
 * directly the answer takes one load; the others are binary searched, so they rely on the tables'
 * sort order. Only the reverse map in slotCodePoint is built at run time, from the same entries
 * that findGlyph reads.
 */
#include "layout/glyph_planes.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "layout/glyph_planes_data.h"

namespace quillpage {
namespace {

namespace data = glyph_data;

bool inRanges(std::span<const data::CodeRange> ranges, char32_t codePoint) {
  // Most text lies below the first range: answer it without a search.
  if (ranges.empty() || codePoint < ranges.front().lo) return false;
  // The range before the first one starting past codePoint is the only candidate. With 10-20 and
  // 30-40, 25 finds 30, steps back to 10-20 and fails on hi.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), codePoint,
                                [](char32_t c, const data::CodeRange& r) { return c < r.lo; });
  return after != ranges.begin() && codePoint <= std::prev(after)->hi;
}

}  // namespace

int glyphPlaneCount() { return data::kPlaneCount; }

const char* planeGlyphName(int plane, uint8_t slot) {
  if (plane < 0 || plane >= data::kPlaneCount) return nullptr;
  // A uint8_t slot cannot pass the 256 entries, so only the plane needs a check.
  const char* name = data::kPlaneNames[plane][slot];
  return name[0] != '\0' ? name : nullptr;
}

std::optional<PlaneSlot> findGlyph(char32_t codePoint) {
  if (codePoint < data::kDirectLimit) {
    uint16_t packed = data::kDirectSlots[codePoint];
    if (packed == 0) return std::nullopt;
    // The high byte is the plane: 0x0180 gives plane 1, slot 0x80.
    return PlaneSlot{static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
  }
  std::span<const data::FarSlot> far(data::kFarSlots, data::kFarSlotCount);
  auto it = std::lower_bound(far.begin(), far.end(), codePoint,
                             [](const data::FarSlot& f, char32_t c) { return f.codePoint < c; });
  // The search stops at the first entry not below codePoint, which may be a larger neighbour.
  if (it == far.end() || it->codePoint != codePoint) return std::nullopt;
  return PlaneSlot{it->plane, it->slot};
}

std::optional<std::u16string_view> findLookalike(char32_t codePoint) {
  std::span<const data::Lookalike> table(data::kLookalikes, data::kLookalikeCount);
  auto it = std::lower_bound(table.begin(), table.end(), codePoint,
                             [](const data::Lookalike& l, char32_t c) { return l.codePoint < c; });
  if (it == table.end() || it->codePoint != codePoint) return std::nullopt;
  // A count of 0 gives an empty view, distinct from nullopt. The view points into the static table
  // and stays valid.
  return std::u16string_view(data::kLookalikeGlyphs + it->first, it->count);
}

char32_t slotCodePoint(int plane, uint8_t slot) {
  using Table = std::vector<std::array<char32_t, kPlaneSlots>>;
  // Built once, on the first call; entries start at 0, meaning empty.
  static const Table table = [] {
    Table t(static_cast<size_t>(data::kPlaneCount));
    auto note = [&t](char32_t codePoint, int p, int s) {
      char32_t& entry = t[static_cast<size_t>(p)][static_cast<size_t>(s)];
      // Slot 0x20 of plane 0 is reached from U+0020 and U+00A0, and keeps U+0020.
      if (entry == 0 || codePoint < entry) entry = codePoint;
    };
    for (char32_t c = 1; c < data::kDirectLimit; ++c) {
      if (uint16_t packed = data::kDirectSlots[c]) note(c, packed >> 8, packed & 0xff);
    }
    for (const data::FarSlot& f : std::span(data::kFarSlots, data::kFarSlotCount)) {
      note(f.codePoint, f.plane, f.slot);
    }
    // findGlyph places ASCII in plane 0 alone, so the other planes' lower halves are still 0 until
    // this copy, which must follow both loops.
    for (auto& upper : t) std::copy_n(t[0].begin(), 0x80, upper.begin());  // ASCII is everywhere
    return t;
  }();
  if (plane < 0 || plane >= data::kPlaneCount) return 0;
  return table[static_cast<size_t>(plane)][slot];
}

char32_t cp1252ToUnicode(uint8_t byte) { return data::kCp1252ToUnicode[byte]; }

char32_t composeMarks(char32_t base, char32_t mark) {
  std::span<const data::Composition> pairs(data::kCompositions, data::kCompositionCount);
  auto before = [](const data::Composition& p, std::pair<char32_t, char32_t> key) {
    // Compares base first, then mark, the order the table is sorted in.
    return std::pair(p.base, p.mark) < key;
  };
  auto it = std::lower_bound(pairs.begin(), pairs.end(), std::pair(base, mark), before);
  if (it == pairs.end() || it->base != base || it->mark != mark) return 0;
  return it->composed;
}

bool isCombiningMark(char32_t codePoint) {
  // Greek and Cyrillic text asks for every letter: a bit answers them.
  if (codePoint < data::kDirectLimit)
    return data::kCombiningMarkBits[codePoint / 64] >> (codePoint % 64) & 1;
  // Only code points from kDirectLimit up get here.
  return inRanges({data::kCombiningMarks, data::kCombiningMarkCount}, codePoint);
}

bool isWide(char32_t codePoint) {
  return inRanges({data::kWideRanges, data::kWideRangeCount}, codePoint);
}

}  // namespace quillpage
