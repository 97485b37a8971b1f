#include "layout/paper.h"

#include <array>

namespace quillpage {

namespace {

constexpr std::array<PaperType, 2> kPapers = {{
    {"a4", 842, 595, "Courier-Bold10", "Courier10", "Courier7", "Helvetica-Bold36",
     "Times-Bold12", "Times-Roman14", "Helvetica-Bold28", 72, 36, 18, 36},
    {"us", 792, 612, "Courier-Bold10", "Courier10", "Courier7", "Helvetica-Bold36",
     "Times-Bold12", "Times-Roman14", "Helvetica-Bold28", 72, 36, 18, 36},
}};

char foldAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAsciiLetter(a[i]) != foldAsciiLetter(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const PaperType> paperTable() { return kPapers; }

const PaperType* findPaper(std::string_view name) {
  for (const PaperType& paper : kPapers) {
    if (sameName(paper.name, name)) return &paper;
  }
  return nullptr;
}

}  // namespace quillpage
