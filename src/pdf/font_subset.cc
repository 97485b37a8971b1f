/*
 * Turns an OpenType font file into the bare CFF table of a smaller font holding the glyphs asked
 * for by name, and derives a six-letter tag from a font name and its glyph names. The file's bytes
 * are read whole first and then passed to the subsetter, which works through HarfBuzz functions
 * supplied by the caller. Failures to read or subset end the job by throwing JobEnd with a message
 * naming the path.
 */
#include "pdf/font_subset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "layout/face_metrics.h"

namespace quillpage {

namespace {

[[noreturn]] void unreadable(const std::string& programName, const std::string& path, int error) {
  throw JobEnd{1, diagnostic(programName, path + ": " + std::strerror(error) +
                                              "; a PDF of text beyond Windows-1252 embeds its "
                                              "fonts from the package " +
                                              std::string(kFontPackage) + ", install it")};
}

[[noreturn]] void notCff(const std::string& programName, const std::string& path) {
  throw JobEnd{1, diagnostic(programName, path + ": not an OpenType font with CFF outlines; "
                                                 "reinstall " +
                                                 std::string(kFontPackage))};
}

// Destroys a HarfBuzz object when its scope ends.
template <typename Object>
struct Owned {
  Owned(Object* made, void (*destroyer)(Object*)) : object(made), destroy(destroyer) {}
  ~Owned() { destroy(object); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Object* object;
  void (*destroy)(Object*);
};

// The tables of a face that only lay text out; dropped, so that their
// substitutions add no glyph to the subset.
constexpr hb_tag_t kLayoutTables[] = {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                                      HB_TAG('G', 'D', 'E', 'F'), HB_TAG('B', 'A', 'S', 'E'),
                                      HB_TAG('J', 'S', 'T', 'F'), HB_TAG('k', 'e', 'r', 'n')};

}  // namespace

std::string readFontFile(const std::string& path, const std::string& programName) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) unreadable(programName, path, errno);
  std::string bytes;
  char block[65536];
  ssize_t n;
  while ((n = ::read(fd, block, sizeof block)) != 0) {
    // A signal that interrupts the read before any byte arrives is no failure; the same read is
    // tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may set errno itself and so change the reason reported.
      int error = errno;
      ::close(fd);
      unreadable(programName, path, error);
    }
    bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::string subsetFont(const HarfBuzzLibrary& hb, std::string_view fontFile,
                       const std::vector<std::string>& glyphNames, const std::string& path,
                       const std::string& programName) {
  // READONLY mode makes no copy here, so fontFile must stay alive until the blob and the face made
  // from it are gone. The Owned locals go in reverse order of their making, each before what it
  // was built from.
  Owned blob{hb.blobCreate(fontFile.data(), static_cast<unsigned>(fontFile.size()),
                           HB_MEMORY_MODE_READONLY, nullptr, nullptr),
             hb.blobDestroy};
  Owned face{hb.faceCreate(blob.object, 0), hb.faceDestroy};
  // HarfBuzz answers bytes it cannot parse with an empty face rather than null, so the glyph count
  // is what tells.
  if (hb.faceGetGlyphCount(face.object) == 0) notCff(programName, path);
  Owned font{hb.fontCreate(face.object), hb.fontDestroy};
  Owned input{hb.inputCreate(), hb.inputDestroy};
  if (input.object == nullptr) notCff(programName, path);
  hb_set_t* glyphs = hb.inputGlyphSet(input.object);
  for (const std::string& name : glyphNames) {
    hb_codepoint_t glyph;
    // A name the font does not have is passed over without an error, and glyph is read only after
    // a successful lookup.
    if (hb.fontGetGlyphFromName(font.object, name.data(), static_cast<int>(name.size()), &glyph)) {
      hb.setAdd(glyphs, glyph);
    }
  }
  hb_set_t* dropped = hb.inputSet(input.object, HB_SUBSET_SETS_DROP_TABLE_TAG);
  for (hb_tag_t table : kLayoutTables) hb.setAdd(dropped, table);
  // Without subroutines the outlines compress better; the hints change no
  // pixel in poppler, MuPDF or Ghostscript and would add a tenth.
  hb.inputSetFlags(input.object, HB_SUBSET_FLAGS_GLYPH_NAMES | HB_SUBSET_FLAGS_DESUBROUTINIZE |
                                     HB_SUBSET_FLAGS_NO_HINTING);
  hb_face_t* made = hb.subset(face.object, input.object);
  if (made == nullptr) notCff(programName, path);
  Owned subset{made, hb.faceDestroy};
  Owned table{hb.faceReferenceTable(subset.object, HB_TAG('C', 'F', 'F', ' ')), hb.blobDestroy};
  unsigned length = 0;
  const char* data = hb.blobGetData(table.object, &length);
  // A missing table comes back as an empty blob, so a font with TrueType outlines ends here.
  if (length == 0) notCff(programName, path);
  // Copied out, since data belongs to the table's blob, which is released on return.
  return std::string(data, length);
}

// Sorting and dropping duplicates in its own copy makes the tag depend on the set of names, not on
// their order or repetition.
std::string subsetTag(std::string_view fontName, std::vector<std::string> glyphNames) {
  std::sort(glyphNames.begin(), glyphNames.end());
  glyphNames.erase(std::unique(glyphNames.begin(), glyphNames.end()), glyphNames.end());
  uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a, each name ended by a zero byte
  auto add = [&hash](std::string_view text) {
    for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3u;
    // The zero byte's step: XOR with zero changes nothing, so only the multiplication remains. It
    // keeps "ab", "c" apart from "a", "bc".
    hash = hash * 0x100000001B3u;
  };
  add(fontName);
  for (const std::string& name : glyphNames) add(name);
  std::string tag;
  // Base 26 digits, lowest first: a hash of 27 would give B, B, then four times A.
  for (int i = 0; i < 6; ++i) {
    tag += static_cast<char>('A' + hash % 26);
    hash /= 26;
  }
  return tag;
}

}  // namespace quillpage
