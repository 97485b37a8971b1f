#include "pdf/pdf_fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "layout/glyph_planes.h"

namespace quillpage {

namespace {

[[noreturn]] void missingProgram(const std::string& programName, const std::string& path,
                                 int error) {
  throw JobEnd{1, diagnostic(programName, path + ": " + std::strerror(error) +
                                              "; a PDF of text beyond Windows-1252 embeds its "
                                              "fonts from the package " +
                                              std::string(kFontPackage) + ", install it")};
}

FontProgram readFontProgram(const std::string& programName, const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) missingProgram(programName, path, errno);
  FontProgram program;
  char block[65536];
  ssize_t n;
  while ((n = ::read(fd, block, sizeof block)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int error = errno;
      ::close(fd);
      missingProgram(programName, path, error);
    }
    program.bytes.append(block, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!splitFontProgram(program)) {
    throw JobEnd{1, diagnostic(programName, path + ": not a Type 1 font program; reinstall " +
                                                std::string(kFontPackage))};
  }
  return program;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Plane 0 is Windows-1252, but where that encoding has no character plane 0
// shows "?", and 0x7F shows nothing where a viewer's WinAnsiEncoding may
// show a bullet.
std::string planeZeroDifferences() {
  std::string text = "[127 /.notdef";
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (cp1252ToUnicode(static_cast<uint8_t>(byte)) != 0) continue;
    const char* name = planeGlyphName(0, static_cast<uint8_t>(byte));
    text.append(" ").append(std::to_string(byte)).append(" /").append(name ? name : ".notdef");
  }
  return text + "]";
}

void writeWidths(PdfOutput& out, const std::array<int16_t, 256>& widths) {
  out.write("/Widths [");
  for (int slot = 0; slot < 256; ++slot) {
    out.print(slot % 16 == 0 ? "\n" : " ", int32_t{widths[static_cast<size_t>(slot)]});
  }
  out.write("]\n");
}

void writePlaneEncoding(PdfOutput& out, int plane) {
  out.write("/Encoding << /Type /Encoding /Differences [0");
  for (int slot = 0; slot < 256; ++slot) {
    const char* name = planeGlyphName(plane, static_cast<uint8_t>(slot));
    out.print(slot % 8 == 0 ? "\n/" : " /", name ? name : ".notdef");
  }
  out.write("] >>\n");
}

char hexDigit(unsigned value) { return "0123456789ABCDEF"[value & 15]; }

// Maps every slot of a plane that has a character back to it.
std::string toUnicodeMap(int plane) {
  std::vector<std::string> entries;
  for (int slot = 0; slot < 256; ++slot) {
    char32_t c = slotCodePoint(plane, static_cast<uint8_t>(slot));
    if (c == 0) continue;
    std::string code{'<', hexDigit(static_cast<unsigned>(slot) >> 4),
                     hexDigit(static_cast<unsigned>(slot)), '>'};
    entries.push_back(code + " <" + hexUnits(c) + ">\n");
  }
  std::string text =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  for (size_t i = 0; i < entries.size(); i += 100) {  // at most 100 to a block
    size_t n = std::min<size_t>(100, entries.size() - i);
    text += std::to_string(n) + " beginbfchar\n";
    for (size_t j = i; j < i + n; ++j) text += entries[j];
    text += "endbfchar\n";
  }
  return text + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

}  // namespace

std::string hexUnits(char32_t c) {
  std::string text;
  auto unit = [&text](unsigned u) {
    for (int shift = 12; shift >= 0; shift -= 4) text += hexDigit(u >> shift);
  };
  if (c < 0x10000) {
    unit(static_cast<unsigned>(c));
  } else {
    unit(0xD800 + ((c - 0x10000) >> 10));
    unit(0xDC00 + ((c - 0x10000) & 0x3FF));
  }
  return text;
}

std::string fontResourceName(int face, int plane) {
  return "/F" + std::to_string(face) + "." + std::to_string(plane);
}

bool splitFontProgram(FontProgram& program) {
  const std::string& b = program.bytes;
  size_t eexec = b.find("eexec");
  if (b.rfind("%!", 0) != 0 || eexec == std::string::npos) return false;
  size_t clear = eexec + 5;
  while (clear < b.size() && isBlank(b[clear])) ++clear;
  size_t mark = b.rfind("cleartomark");
  if (mark == std::string::npos || mark < clear) return false;
  // The trailer: 512 zeros, in lines, before cleartomark.
  size_t start = mark;
  int zeros = 0;
  while (start > clear && zeros < 512) {
    char c = b[start - 1];
    if (c == '0') {
      ++zeros;
    } else if (!isBlank(c)) {
      break;
    }
    --start;
  }
  if (zeros < 512) return false;
  program.clearLength = clear;
  program.encryptedLength = start - clear;
  program.trailerLength = b.size() - start;
  return true;
}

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

int PdfFonts::face(const std::string& name) {
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (name == faces_[i].metrics->name) return static_cast<int>(i);
  }
  const FaceMetrics* metrics = &requirePdfFace(name, programName_);
  Face added{metrics, std::vector<bool>(static_cast<size_t>(glyphPlaneCount())), false, {}};
  added.widths.resize(static_cast<size_t>(glyphPlaneCount()));
  faces_.push_back(std::move(added));
  return static_cast<int>(faces_.size() - 1);
}

void PdfFonts::use(int faceIndex, int plane) {
  Face& f = faces_[static_cast<size_t>(faceIndex)];
  if (f.planes[static_cast<size_t>(plane)]) return;
  f.planes[static_cast<size_t>(plane)] = true;
  if (plane > 0 && !f.embedded) {
    std::string path = fontFolder_ + f.metrics->file + ".t1";
    if (::access(path.c_str(), R_OK) != 0) missingProgram(programName_, path, errno);
    f.embedded = true;
  }
}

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

int32_t PdfFonts::width(int faceIndex, int plane, uint8_t slot) {
  return widths(faces_[static_cast<size_t>(faceIndex)], plane)[slot];
}

uint32_t PdfFonts::write(PdfOutput& out, uint32_t first, uint32_t resources) {
  uint32_t next = first;
  // One map a plane above 0, whichever faces show it.
  std::vector<uint32_t> maps(static_cast<size_t>(glyphPlaneCount()), 0);
  for (const Face& f : faces_) {
    for (size_t p = 1; p < f.planes.size(); ++p) {
      if (f.planes[p] && maps[p] == 0) {
        maps[p] = next++;
        out.streamObject(maps[p], "", toUnicodeMap(static_cast<int>(p)));
      }
    }
  }
  std::string fontNames;
  for (size_t i = 0; i < faces_.size(); ++i) {
    Face& f = faces_[i];
    uint32_t descriptor = 0;
    if (f.embedded) {
      FontProgram program = readFontProgram(programName_, fontFolder_ + f.metrics->file + ".t1");
      uint32_t file = next++;
      std::string lengths = " /Length1 " + std::to_string(program.clearLength) + " /Length2 " +
                            std::to_string(program.encryptedLength) + " /Length3 " +
                            std::to_string(program.trailerLength);
      out.streamObject(file, lengths, program.bytes);
      descriptor = next++;
      const FaceMetrics& m = *f.metrics;
      out.beginObject(descriptor);
      out.print("<< /Type /FontDescriptor /FontName /", m.fontName, " /Flags ", m.flags,
                " /FontBBox [", int32_t{m.bbox[0]}, " ", int32_t{m.bbox[1]}, " ",
                int32_t{m.bbox[2]}, " ", int32_t{m.bbox[3]}, "] /ItalicAngle ",
                int32_t{m.italicAngle}, " /Ascent ", int32_t{m.bbox[3]}, " /Descent ",
                int32_t{m.bbox[1]}, " /CapHeight ", int32_t{m.capHeight}, " /StemV ",
                int32_t{m.stemV}, " /FontFile ", file, " 0 R >>\n");
      out.endObject();
    }
    for (size_t p = 0; p < f.planes.size(); ++p) {
      if (!f.planes[p]) continue;
      int plane = static_cast<int>(p);
      uint32_t font = next++;
      fontNames +=
          fontResourceName(static_cast<int>(i), plane) + " " + std::to_string(font) + " 0 R\n";
      out.beginObject(font);
      out.print("<< /Type /Font /Subtype /Type1 /BaseFont /",
                f.embedded ? f.metrics->fontName : f.metrics->name,
                "\n/FirstChar 0 /LastChar 255\n");
      writeWidths(out, widths(f, plane));
      if (plane == 0) {
        out.print("/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences ",
                  planeZeroDifferences(), " >>\n");
      } else {
        writePlaneEncoding(out, plane);
        out.print("/ToUnicode ", maps[p], " 0 R\n");
      }
      if (descriptor != 0) out.print("/FontDescriptor ", descriptor, " 0 R\n");
      out.write(">>\n");
      out.endObject();
    }
  }
  out.beginObject(resources);
  out.print("<< /ProcSet [/PDF /Text] /Font <<\n", fontNames, ">> >>\n");
  out.endObject();
  return next;
}

}  // namespace quillpage
