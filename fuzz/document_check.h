// Checks the page sections of a document line by line: every line is one of
// the forms the page writer writes, every string literal is closed with its
// escapes balanced and no raw control byte in it, pages open and close in
// turn, and the trailer counts them.
#pragma once

#include <string>

namespace fuzzcheck {

struct DocumentRules {
  // A UTF-8 document: body lines may be runs "[p (...) ...] Y X N R" and
  // page titles arrays of plane numbers and literals, planes below planes.
  bool runs = false;
  int planes = 1;
  // When above 0, no piece of a line may reach beyond this many columns.
  int lineChars = 0;
};

// An empty text when the document is well formed, else what is wrong.
std::string documentProblem(const std::string& document, const DocumentRules& rules = {});

}  // namespace fuzzcheck
