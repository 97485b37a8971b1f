/*
 * Holds the two sheet types in a constant table and finds one by name with a linear search that
 * ignores ASCII case.
 */
#include "layout/paper.h"

#include <array>

#include "core/ascii_case.h"

namespace quillpage {

namespace {

constexpr std::array<PaperType, 2> kPapers = {{
    {"a4", 842, 595, "Courier-Bold10", "Courier10", "Courier7", "Helvetica-Bold36", "Times-Bold12",
     "Times-Roman14", "Helvetica-Bold28", 72, 36, 18, 36},
    {"us", 792, 612, "Courier-Bold10", "Courier10", "Courier7", "Helvetica-Bold36", "Times-Bold12",
     "Times-Roman14", "Helvetica-Bold28", 72, 36, 18, 36},
}};

}  // namespace

std::span<const PaperType> paperTable() { return kPapers; }

const PaperType* findPaper(std::string_view name) {
  // Replacing the name before the loop lets one search serve both names.
  if (equalsIgnoringAsciiCase(name, "letter")) name = "us";  // the sheet's other name
  for (const PaperType& paper : kPapers) {
    // The pointer is into the static table, so it stays valid and is not the caller's to free.
    if (equalsIgnoringAsciiCase(paper.name, name)) return &paper;
  }
  return nullptr;
}

}  // namespace quillpage
