/*
 * Gathers the faces, planes and slots a document uses while its pages are made, then writes them
 * as PDF font objects. Plane 0 of a face is a standard font that is only named; the planes above 0
 * share one embedded subset of the face's font file. face gives the index the other calls take,
 * use marks a plane and loads the file at the first plane that needs it, and write comes after all
 * text, since subsets, width ranges and character maps depend on the slots shown.
 */
#include "pdf/pdf_fonts.h"

#include <algorithm>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/output_sink.h"
#include "layout/glyph_planes.h"
#include "pdf/font_subset.h"
#include "pdf/harfbuzz_library.h"

namespace quillpage {

namespace {

// Plane 0 is Windows-1252, but where that encoding has no character plane 0
// shows "?", and 0x7F shows nothing where a viewer's WinAnsiEncoding may
// show a bullet.
std::string planeZeroDifferences() {
  // Bytes that Windows-1252 does define go unlisted and keep their names from the base encoding.
  // Each listed byte carries its own number, so gaps between them do not matter.
  std::string text = "[127 /.notdef";
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (cp1252ToUnicode(static_cast<uint8_t>(byte)) != 0) continue;
    const char* name = planeGlyphName(0, static_cast<uint8_t>(byte));
    text.append(" ").append(std::to_string(byte)).append(" /").append(name ? name : ".notdef");
  }
  return text + "]";
}

using Slots = std::array<uint8_t, 256>;

// The widths of the slots first to last.
void writeWidths(PdfOutput& out, const std::array<int16_t, 256>& widths, int first, int last) {
  // Both ends are included: the array must hold last - first + 1 widths, the count a reader
  // expects from these two numbers.
  out.print("/FirstChar ", int32_t{first}, " /LastChar ", int32_t{last}, "\n/Widths [");
  // The array goes out in one write: two writes a slot were most of the
  // instructions of a short document's fonts.
  std::array<char, 256 * 8> text;  // a separator and at most six characters a slot
  char* p = text.data();
  for (int slot = first; slot <= last; ++slot) {
    *p++ = (slot - first) % 16 == 0 ? '\n' : ' ';
    p = formatDecimal(p, widths[static_cast<size_t>(slot)]);
  }
  out.write(std::string_view(text.data(), static_cast<size_t>(p - text.data())));
  out.write("]\n");
}

// Names the glyph of each slot shown, in runs of consecutive slots.
void writePlaneEncoding(PdfOutput& out, int plane, const Slots& shown) {
  out.write("/Encoding << /Type /Encoding /Differences [");
  int inRun = 0;
  for (int slot = 0; slot < 256; ++slot) {
    if (!shown[static_cast<size_t>(slot)]) {
      // A gap ends the run, so the next slot shown has to state its number again.
      inRun = 0;
      continue;
    }
    // A reader counts up from the number by itself: slots 65, 66 and 70 come out as 65 with two
    // names, then 70 with one.
    if (inRun == 0) out.print("\n", int32_t{slot});
    const char* name = planeGlyphName(plane, static_cast<uint8_t>(slot));
    out.print(inRun > 0 && inRun % 8 == 0 ? "\n/" : " /", name ? name : ".notdef");
    ++inRun;
  }
  out.write("] >>\n");
}

// The first and last slot shown; 0 and 0 when none is.
void shownRange(const Slots& shown, int& first, int& last) {
  first = 0;
  last = 0;
  while (first < 255 && !shown[static_cast<size_t>(first)]) ++first;
  for (last = 255; last > first && !shown[static_cast<size_t>(last)];) --last;
  // The first loop stops at 255 without testing that slot, so this tells a plane showing only slot
  // 255 from one showing none.
  if (!shown[static_cast<size_t>(first)]) first = last = 0;
}

// Uses the low four bits alone, so callers may shift without masking.
char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }

// Appends entries in blocks of at most 100, as a CMap allows.
void appendBlocks(std::string& text, const std::vector<std::string>& entries, const char* kind) {
  // 250 entries make blocks of 100, 100 and 50; an empty list writes no block at all.
  for (size_t i = 0; i < entries.size(); i += 100) {
    size_t n = std::min<size_t>(100, entries.size() - i);
    text += std::to_string(n) + " begin" + kind + "\n";
    for (size_t j = i; j < i + n; ++j) text += entries[j];
    text += std::string("end") + kind + "\n";
  }
}

// Maps every slot shown of a plane that has a character back to it: a run
// of slots whose characters follow each other (within one block of 256)
// as one range.
std::string toUnicodeMap(int plane, const Slots& shown) {
  std::vector<std::string> chars;
  std::vector<std::string> ranges;
  // Gives 0 for a slot past 255, not shown or without a character, so the search for a run may ask
  // for slot 256 and simply stops there.
  auto character = [plane, &shown](int slot) -> char32_t {
    if (slot > 255 || !shown[static_cast<size_t>(slot)]) return 0;
    return slotCodePoint(plane, static_cast<uint8_t>(slot));
  };
  for (int slot = 0; slot < 256; ++slot) {
    char32_t c = character(slot);
    if (c == 0) continue;
    int last = slot;
    // A range may count up only in the last byte of its character. From U+04FE a run takes in
    // U+04FF and then ends. Characters above U+FFFF, written as two units, never start a range.
    while (c < 0xFFFF && (c & 0xFF) + (last - slot) < 0xFF &&
           character(last + 1) == c + static_cast<char32_t>(last + 1 - slot)) {
      ++last;
    }
    if (last == slot) {
      chars.push_back(hexSlot(slot) + " <" + hexUnits(c) + ">\n");
    } else {
      // Slots 0x41 to 0x43 showing U+0410 to U+0412 become <41> <43> <0410>.
      ranges.push_back(hexSlot(slot) + " " + hexSlot(last) + " <" + hexUnits(c) + ">\n");
    }
    // The loop's own step then goes on after the run, so no slot is mapped twice.
    slot = last;
  }
  return toUnicodeCMap(chars, ranges);
}

}  // namespace

// For slots 0 to 255; higher bits would be lost. The result has four characters whatever the slot,
// which PageContent::showStandIn relies on for its room.
std::string hexSlot(int slot) {
  return {'<', hexDigit(static_cast<unsigned>(slot) >> 4), hexDigit(static_cast<unsigned>(slot)),
          '>'};
}

std::string toUnicodeCMap(const std::vector<std::string>& chars,
                          const std::vector<std::string>& ranges) {
  // The code space is one byte wide, matching the strings, in which each byte is one slot.
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  appendBlocks(text, chars, "bfchar");
  appendBlocks(text, ranges, "bfrange");
  return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

std::string hexUnits(char32_t c) {
  std::string text;
  // Writes all four digits, leading zeros included, as the units are joined without separators.
  auto unit = [&text](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) text += hexDigit(u >> shift);
  };
  if (c < 0x10000) {
    unit(static_cast<unsigned>(c));
  } else {
    // Splits the character into a surrogate pair: U+1F600 less 0x10000 is 0xF600, which gives D83D
    // and DE00.
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return text;
}

// The page streams and the resources dictionary both take their names from here and must agree:
// face 1 in plane 2 is /F1.2.
std::string fontResourceName(int face, int plane) {
  return "/F" + std::to_string(face) + "." + std::to_string(plane);
}

// Ends the job by throwing when there are no metrics for the name, so callers need no null check.
// PdfFonts::face keeps the address of the result, which must therefore outlast the call.
const FaceMetrics& requirePdfFace(const std::string& name, const std::string& programName) {
  const FaceMetrics* metrics = findFaceMetrics(name);
  if (metrics == nullptr) {
    throw JobEnd{1, diagnostic(programName, "font " + name +
                                                " cannot be written into a PDF (use Courier, "
                                                "Courier-Bold, Courier-Oblique, "
                                                "Courier-BoldOblique, Helvetica-Bold, "
                                                "Times-Roman or Times-Bold)")};
  }
  return *metrics;
}

PdfFonts::PdfFonts(std::string programName, std::string fontFolder)
    : programName_(std::move(programName)), fontFolder_(std::move(fontFolder)) {}

// The same name gives the same index again, and new faces go at the end, so an index already
// handed out, and the resource name made from it, stays right.
int PdfFonts::face(const std::string& name) {
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (name == faces_[i].metrics->name) return static_cast<int>(i);
  }
  // Looked up before anything is added, so a name that is refused leaves faces_ as it was.
  const FaceMetrics* metrics = &requirePdfFace(name, programName_);
  auto planes = static_cast<size_t>(glyphPlaneCount());
  Face added;
  added.metrics = metrics;
  added.planes.resize(planes);
  added.shown.resize(planes);
  added.widths.resize(planes);
  faces_.push_back(std::move(added));
  return static_cast<int>(faces_.size() - 1);
}

void PdfFonts::use(int faceIndex, int plane) {
  Face& f = faces_[static_cast<size_t>(faceIndex)];
  if (f.planes[static_cast<size_t>(plane)]) return;
  f.planes[static_cast<size_t>(plane)] = true;
  // Plane 0 needs no font file. The first plane above 0 loads it once for the face, and embedded
  // then makes write put out the subset and its descriptor.
  if (plane > 0 && !f.embedded) {
    f.fontFile = readFontFile(fontPath(f), programName_);
    harfBuzzLibrary(programName_);
    f.embedded = true;
  }
}

std::string PdfFonts::fontPath(const Face& f) const {
  return fontFolder_ + f.metrics->file + ".otf";
}

// Of the planes above 0, in the order of the planes and their slots; no
// name twice.
std::vector<std::string> PdfFonts::shownGlyphNames(const Face& f) const {
  std::vector<std::string> names;
  for (size_t p = 1; p < f.planes.size(); ++p) {
    if (!f.planes[p]) continue;
    for (int slot = 0; slot < 256; ++slot) {
      if (!f.shown[p][static_cast<size_t>(slot)]) continue;
      const char* name = planeGlyphName(static_cast<int>(p), static_cast<uint8_t>(slot));
      // The same glyph may be shown from several planes, but the subset needs it once. A slot
      // without a glyph name is passed over here and appears as .notdef in its plane's encoding.
      if (name != nullptr && std::find(names.begin(), names.end(), name) == names.end()) {
        names.emplace_back(name);
      }
    }
  }
  return names;
}

// Builds the whole table at the first request and keeps it for later ones. It lies behind a
// pointer of its own, so the reference survives the growth of faces_.
const std::array<int16_t, 256>& PdfFonts::widths(Face& f, int plane) {
  auto& slot = f.widths[static_cast<size_t>(plane)];
  if (!slot) {
    slot = std::make_unique<std::array<int16_t, 256>>();
    for (int s = 0; s < 256; ++s) {
      (*slot)[static_cast<size_t>(s)] =
          glyphWidth(*f.metrics, planeGlyphName(plane, static_cast<uint8_t>(s)));
    }
  }
  return *slot;
}

// Measuring does not mark the plane as used, so text that is measured but not shown brings in no
// font.
int32_t PdfFonts::width(int faceIndex, int plane, uint8_t slot) {
  return widths(faces_[static_cast<size_t>(faceIndex)], plane)[slot];
}

uint32_t PdfFonts::write(PdfOutput& out, uint32_t first, uint32_t resources) {
  // Objects take their numbers from here upwards, and the first one left free is returned. The
  // number in resources comes from the caller and is not counted.
  uint32_t next = first;
  // One map a plane above 0, of the slots any face shows in it.
  auto planes = static_cast<size_t>(glyphPlaneCount());
  std::vector<Slots> shownInPlane(planes);
  std::vector<bool> planeShown(planes);
  for (const Face& f : faces_) {
    for (size_t p = 1; p < planes; ++p) {
      if (!f.planes[p]) continue;
      planeShown[p] = true;
      // A slot's character depends on the plane and not on the face, so the faces' slots are
      // joined and their fonts share the map.
      for (size_t slot = 0; slot < 256; ++slot) shownInPlane[p][slot] |= f.shown[p][slot];
    }
  }
  // 0 means no map. A plane above 0 that any face uses gets a number here, so the fonts below
  // never refer to object 0.
  std::vector<uint32_t> maps(planes, 0);
  for (size_t p = 1; p < planes; ++p) {
    if (!planeShown[p]) continue;
    maps[p] = next++;
    out.streamObject(maps[p], "", toUnicodeMap(static_cast<int>(p), shownInPlane[p]));
  }
  std::string fontNames;
  for (size_t i = 0; i < faces_.size(); ++i) {
    Face& f = faces_[i];
    // Stays 0 only for a face with no plane above 0 in use, and then no font refers to it.
    uint32_t descriptor = 0;
    std::string subsetName;  // of the planes above 0
    if (f.embedded) {
      const FaceMetrics& m = *f.metrics;
      std::vector<std::string> names = shownGlyphNames(f);
      // A subset's name is a tag, a plus sign and the font's name. The descriptor and each font
      // that uses it must give the same one.
      subsetName = subsetTag(m.fontName, names) + "+" + m.fontName;
      uint32_t file = next++;
      out.streamObject(file, " /Subtype /Type1C",
                       subsetFont(harfBuzzLibrary(programName_), f.fontFile, names, fontPath(f),
                                  programName_));
      descriptor = next++;
      out.beginObject(descriptor);
      out.print("<< /Type /FontDescriptor /FontName /", subsetName, " /Flags ", m.flags,
                " /FontBBox [", int32_t{m.bbox[0]}, " ", int32_t{m.bbox[1]}, " ",
                int32_t{m.bbox[2]}, " ", int32_t{m.bbox[3]}, "] /ItalicAngle ",
                int32_t{m.italicAngle}, " /Ascent ", int32_t{m.bbox[3]}, " /Descent ",
                int32_t{m.bbox[1]}, " /CapHeight ", int32_t{m.capHeight}, " /StemV ",
                int32_t{m.stemV});
      // The width a reader takes for codes outside /FirstChar to /LastChar.
      if (m.fixedWidth != 0) out.print(" /MissingWidth ", int32_t{m.fixedWidth});
      out.print(" /FontFile3 ", file, " 0 R >>\n");
      out.endObject();
    }
    // Each plane in use becomes a font of its own, as a simple font has just 256 codes; those
    // above 0 share the face's descriptor.
    for (size_t p = 0; p < f.planes.size(); ++p) {
      if (!f.planes[p]) continue;
      int plane = static_cast<int>(p);
      uint32_t font = next++;
      fontNames +=
          fontResourceName(static_cast<int>(i), plane) + " " + std::to_string(font) + " 0 R\n";
      out.beginObject(font);
      out.print("<< /Type /Font /Subtype /Type1 /BaseFont /",
                plane == 0 ? std::string(f.metrics->name) : subsetName, "\n");
      // A standard font gives the width of every slot, an embedded one
      // those from its first slot shown to its last; an embedded
      // fixed-pitch face gives its one width as /MissingWidth, which
      // covers every slot /Widths leaves out.
      int firstSlot = 0;
      int lastSlot = 255;
      if (plane > 0) shownRange(f.shown[p], firstSlot, lastSlot);
      // With slots 65 to 90 shown, a fixed-pitch face writes one width, for 65, and a proportional
      // one writes 26.
      if (plane > 0 && f.metrics->fixedWidth != 0) lastSlot = firstSlot;
      writeWidths(out, widths(f, plane), firstSlot, lastSlot);
      if (plane == 0) {
        out.print("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences ",
                  planeZeroDifferences(), " >>\n");
      } else {
        writePlaneEncoding(out, plane, f.shown[p]);
        out.print("/ToUnicode ", maps[p], " 0 R\n/FontDescriptor ", descriptor, " 0 R\n");
      }
      out.write(">>\n");
      out.endObject();
    }
  }
  // In the order of faces_, so that a position in this list is also the face's index.
  std::vector<StandInFace> looks;
  for (size_t i = 0; i < faces_.size(); ++i) {
    int face = static_cast<int>(i);
    looks.push_back({faces_[i].metrics->name, width(face, 0, '?'), width(face, 0, ' ')});
  }
  // Takes the numbering on from next and hands back where it stopped. It is given fontNames, so it
  // has to run before the dictionary is written from that text.
  next = standIns_.write(out, next, looks, fontNames);
  // Written last, when the numbers of all the fonts it lists are known.
  out.beginObject(resources);
  out.print("<< /ProcSet [/PDF /Text] /Font <<\n", fontNames, ">> >>\n");
  out.endObject();
  return next;
}

}  // namespace quillpage
