// For tests and the fuzz target: reads a PDF document the way a viewer
// finds its way in - from startxref through every cross-reference section
// and its /Prev - and says what is wrong with it: a header of the wrong
// version, an entry that does not point at its object, an object listed
// twice or never, a stream whose /Length is not its size or that does not
// inflate, a last trailer without its /ID, a page tree whose count is not
// its pages, a document without a page. Whoever includes it links
// libdeflate.
#pragma once

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillpage::pdfcheck {

struct Document {
  std::map<uint32_t, uint64_t> offsets;  // object number: offset
  std::vector<uint64_t> sections;        // offsets of the xref sections, the last first
  uint32_t size = 0;                     // /Size of the last trailer
};

inline bool readNumber(std::string_view text, size_t& at, uint64_t& value) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) ++at;
  size_t start = at;
  value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + uint64_t(text[at++] - '0');
  return at > start;
}

// The number after key in text, from at on; false when there is none.
inline bool valueAfter(std::string_view text, std::string_view key, uint64_t& value) {
  size_t at = text.find(key);
  if (at == std::string_view::npos) return false;
  at += key.size();
  return readNumber(text, at, value);
}

// The text of object number from its offset to its endobj.
inline std::string_view objectAt(std::string_view pdf, uint64_t offset) {
  if (offset >= pdf.size()) return {};
  std::string_view rest = pdf.substr(offset);
  size_t end = rest.find("endobj");
  return end == std::string_view::npos ? std::string_view() : rest.substr(0, end);
}

// The data of a /FlateDecode stream; false when it does not inflate.
inline bool inflate(std::string_view packed, std::string& data) {
  struct Free {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  std::unique_ptr<libdeflate_decompressor, Free> d(libdeflate_alloc_decompressor());
  for (size_t room = 4 * packed.size() + 4096;; room *= 2) {
    data.resize(room);
    size_t got = 0;
    libdeflate_result r =
        libdeflate_zlib_decompress(d.get(), packed.data(), packed.size(), data.data(), room, &got);
    if (r == LIBDEFLATE_SUCCESS) {
      data.resize(got);
      return true;
    }
    if (r != LIBDEFLATE_INSUFFICIENT_SPACE || room > (size_t{1} << 32)) return false;
  }
}

inline bool hexDigits(std::string_view text) {
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// Reads the sections; an empty text when they hold together.
inline std::string readSections(std::string_view pdf, Document& doc) {
  // /NumCopies is a key of PDF 1.7; nothing else needs more than 1.5 (the
  // replacement text of marked content).
  bool copies = pdf.find("/NumCopies ") != std::string_view::npos;
  if (pdf.substr(0, 9) != (copies ? "%PDF-1.7\n" : "%PDF-1.5\n")) {
    return copies ? "no PDF 1.7 header for /NumCopies" : "no PDF 1.5 header";
  }
  if (pdf.size() < 6 || pdf.substr(pdf.size() - 6) != "%%EOF\n") return "no %%EOF at the end";
  size_t startxref = pdf.rfind("startxref\n");
  uint64_t section = 0;
  size_t at = startxref + 10;
  if (startxref == std::string_view::npos || !readNumber(pdf, at, section)) return "no startxref";
  bool first = true;
  while (true) {
    if (doc.sections.size() > 1000000) return "the /Prev chain loops";
    doc.sections.push_back(section);
    if (section >= pdf.size() || pdf.substr(section, 5) != "xref\n") {
      return "section offset " + std::to_string(section) + " is not at xref";
    }
    size_t p = section + 5;
    while (pdf.substr(p, 7) != "trailer") {
      uint64_t start = 0, count = 0;
      if (!readNumber(pdf, p, start) || !readNumber(pdf, p, count)) return "bad subsection";
      ++p;  // the line end
      for (uint64_t i = 0; i < count; ++i, p += 20) {
        if (p + 20 > pdf.size()) return "xref runs past the end";
        std::string_view entry = pdf.substr(p, 20);
        if (entry.substr(10, 7) == " 65535 " && start + i == 0) continue;
        if (entry.substr(10, 9) != " 00000 n " || entry[19] != '\n') {
          return "bad entry for object " + std::to_string(start + i);
        }
        auto number = static_cast<uint32_t>(start + i);
        if (!doc.offsets
                 .emplace(number,
                          std::strtoull(std::string(entry.substr(0, 10)).c_str(), nullptr, 10))
                 .second) {
          return "object " + std::to_string(number) + " is listed twice";
        }
      }
    }
    size_t end = pdf.find(">>", p);
    if (end == std::string_view::npos) return "trailer without end";
    std::string_view trailer = pdf.substr(p, end - p);
    uint64_t size = 0;
    if (!valueAfter(trailer, "/Size", size)) return "trailer without /Size";
    if (first) {
      doc.size = static_cast<uint32_t>(size);
      // Two strings of 16 bytes, the same: the document as it was made.
      size_t id = trailer.find("\n/ID [<");
      if (id == std::string_view::npos || trailer.size() < id + 76 ||
          !hexDigits(trailer.substr(id + 7, 32)) || trailer.substr(id + 39, 3) != "> <" ||
          trailer.substr(id + 42, 32) != trailer.substr(id + 7, 32) ||
          trailer.substr(id + 74, 2) != ">]") {
        return "the last trailer has no /ID of two equal 16-byte strings";
      }
    }
    first = false;
    if (trailer.find("/Root 1 0 R") == std::string_view::npos) return "trailer without /Root";
    uint64_t previous = 0;
    if (!valueAfter(trailer, "/Prev", previous)) break;
    if (previous >= section) return "/Prev does not point back";
    section = previous;
  }
  return "";
}

inline std::string documentProblem(std::string_view pdf, Document& doc) {
  std::string problem = readSections(pdf, doc);
  if (!problem.empty()) return problem;
  for (uint32_t number = 1; number < doc.size; ++number) {
    auto it = doc.offsets.find(number);
    if (it == doc.offsets.end()) return "object " + std::to_string(number) + " is not listed";
    std::string head = std::to_string(number) + " 0 obj\n";
    if (pdf.substr(it->second, head.size()) != head) {
      return "the entry of object " + std::to_string(number) + " does not point at it";
    }
    // The writer begins every stream's dictionary with its /Length.
    std::string_view object = pdf.substr(it->second + head.size());
    if (object.substr(0, 11) != "<< /Length ") continue;
    size_t at = 11;
    uint64_t length = 0;
    size_t stream = object.find(">>\nstream\n");
    if (!readNumber(object, at, length) || stream == std::string_view::npos) return "bad stream";
    size_t data = it->second + head.size() + stream + 10;
    if (pdf.substr(data + length, 18) != "\nendstream\nendobj\n") {
      return "the /Length of object " + std::to_string(number) + " is not its size";
    }
    std::string inflated;
    if (object.substr(0, stream).find("/Filter /FlateDecode") != std::string_view::npos &&
        !inflate(pdf.substr(data, length), inflated)) {
      return "the stream of object " + std::to_string(number) + " does not inflate";
    }
  }
  if (doc.offsets.size() + 1 != doc.size) return "objects listed beyond /Size";
  // The root of the page tree counts the pages there are.
  size_t pages = 0;
  for (const auto& [number, offset] : doc.offsets) {
    std::string head = std::to_string(number) + " 0 obj\n<< /Type /Page /";
    pages += pdf.substr(offset, head.size()) == head;
  }
  uint64_t count = 0;
  if (!valueAfter(objectAt(pdf, doc.offsets[3]), "/Count ", count) || count != pages) {
    return "the page tree counts " + std::to_string(count) + " pages of " + std::to_string(pages);
  }
  if (pages == 0) return "a document without a page";
  return "";
}

inline std::string documentProblem(std::string_view pdf) {
  Document doc;
  return documentProblem(pdf, doc);
}

// The data of the stream object number, inflated when it is compressed, or
// an empty text.
inline std::string streamOf(std::string_view pdf, const Document& doc, uint32_t number) {
  auto it = doc.offsets.find(number);
  if (it == doc.offsets.end()) return {};
  std::string_view object = pdf.substr(it->second);
  size_t stream = object.find(">>\nstream\n");
  uint64_t length = 0;
  if (stream == std::string_view::npos || !valueAfter(object, "/Length", length)) return {};
  std::string_view data = pdf.substr(it->second + stream + 10, length);
  if (object.substr(0, stream).find("/Filter /FlateDecode") == std::string_view::npos) {
    return std::string(data);
  }
  std::string inflated;
  return inflate(data, inflated) ? inflated : std::string();
}

// The document with the data of every stream inflated where it stands, for
// a search through its text; its offsets and lengths no longer hold.
inline std::string expanded(std::string_view pdf) {
  Document doc;
  if (!documentProblem(pdf, doc).empty()) return std::string(pdf);
  std::vector<std::pair<uint64_t, uint32_t>> order;  // offset, object number
  for (const auto& [number, offset] : doc.offsets) order.emplace_back(offset, number);
  std::sort(order.begin(), order.end());
  std::string text;
  size_t copied = 0;
  for (const auto& [offset, number] : order) {
    std::string_view object = pdf.substr(offset);
    size_t stream = object.find(">>\nstream\n");
    size_t end = object.find("endobj");
    uint64_t length = 0;
    if (stream == std::string_view::npos || stream > end || !valueAfter(object, "/Length", length)) {
      continue;
    }
    size_t data = offset + stream + 10;
    text.append(pdf.substr(copied, data - copied));
    text += streamOf(pdf, doc, number);
    copied = data + length;
  }
  return text.append(pdf.substr(copied));
}

// The text of object number up to its endobj (the first one: not for streams).
inline std::string_view objectOf(std::string_view pdf, const Document& doc, uint32_t number) {
  auto it = doc.offsets.find(number);
  return it == doc.offsets.end() ? std::string_view() : objectAt(pdf, it->second);
}

}  // namespace quillpage::pdfcheck
