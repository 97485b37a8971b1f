// The byte stream of a PDF document: every write passes here, so the offset
// of each object is known when it begins, and the cross-reference table is
// written in sections as the document grows. A section lists the objects
// begun since the one before it and points back to that one (/Prev), so
// only the offsets of one section are ever held.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/output_sink.h"

namespace quillpage {

class PdfOutput {
 public:
  // programName begins the message of a document too large to index.
  PdfOutput(OutputSink& out, std::string programName)
      : out_(out), programName_(std::move(programName)) {}

  void write(std::string_view text) {
    out_.write(text);
    offset_ += text.size();
  }
  void number(int64_t value);
  template <typename... Parts>
  void print(const Parts&... parts) {
    (printPart(parts), ...);
  }

  // "N 0 obj\n", its offset noted for the next section.
  void beginObject(uint32_t number);
  void endObject() { write("endobj\n"); }
  // A whole stream object; extra goes into its dictionary after /Length.
  void streamObject(uint32_t number, std::string_view extra, std::string_view data);

  // Writes a section for the objects begun since the last one, with its
  // trailer. size is one more than the highest object number so far. The
  // last section ends the file with startxref and %%EOF.
  void writeXrefSection(uint32_t size, bool last);

 private:
  void printPart(std::string_view text) { write(text); }
  void printPart(int32_t value) { number(value); }
  void printPart(uint32_t value) { number(value); }
  void printPart(int64_t value) { number(value); }
  void printPart(uint64_t value) { number(static_cast<int64_t>(value)); }

  OutputSink& out_;
  std::string programName_;
  uint64_t offset_ = 0;
  std::vector<std::pair<uint32_t, uint64_t>> pending_;  // object number, offset
  uint64_t previousSection_ = 0;
  bool anySection_ = false;
};

}  // namespace quillpage
