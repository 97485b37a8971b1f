#include "pdf/pdf_output.h"

#include <algorithm>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

// An entry is exactly 20 bytes: ten digits of offset, the generation, the
// kind and a two-byte line end.
constexpr size_t kEntryLength = 20;
constexpr uint64_t kLargestOffset = 9999999999u;

char* putEntry(char* p, uint64_t offset) {
  for (int i = 9; i >= 0; --i) {
    p[i] = static_cast<char>('0' + offset % 10);
    offset /= 10;
  }
  std::string_view rest = " 00000 n \n";
  std::copy(rest.begin(), rest.end(), p + 10);
  return p + kEntryLength;
}

}  // namespace

void PdfOutput::number(int64_t value) {
  char digits[20];
  char* end = formatDecimal(digits, value);
  write(std::string_view(digits, static_cast<size_t>(end - digits)));
}

void PdfOutput::beginObject(uint32_t number) {
  if (offset_ > kLargestOffset) {
    throw JobEnd{1, diagnostic(programName_,
                               "the PDF document grew past the 10-digit offsets "
                               "of its cross-reference table")};
  }
  pending_.emplace_back(number, offset_);
  print(number, " 0 obj\n");
}

void PdfOutput::streamObject(uint32_t number, std::string_view extra, std::string_view data) {
  beginObject(number);
  print("<< /Length ", static_cast<uint64_t>(data.size()), extra, " >>\nstream\n");
  write(data);
  write("\nendstream\nendobj\n");
}

void PdfOutput::writeXrefSection(uint32_t size, bool last) {
  std::sort(pending_.begin(), pending_.end());
  uint64_t start = offset_;
  write("xref\n");
  if (!anySection_) pending_.insert(pending_.begin(), {0, 0});  // the head of the free list
  for (size_t i = 0; i < pending_.size();) {
    size_t j = i + 1;
    while (j < pending_.size() && pending_[j].first == pending_[j - 1].first + 1) ++j;
    print(pending_[i].first, " ", static_cast<uint64_t>(j - i), "\n");
    for (; i < j; ++i) {
      char entry[kEntryLength];
      if (pending_[i].first == 0) {
        write("0000000000 65535 f \n");
      } else {
        putEntry(entry, pending_[i].second);
        write(std::string_view(entry, kEntryLength));
      }
    }
  }
  print("trailer\n<< /Size ", size, " /Root 1 0 R /Info 2 0 R");
  if (anySection_) print(" /Prev ", previousSection_);
  write(" >>\n");
  if (last) print("startxref\n", start, "\n%%EOF\n");
  pending_.clear();
  previousSection_ = start;
  anySection_ = true;
}

}  // namespace quillpage
