// Checks the page sections of a document line by line: every line is one of
// the forms the page writer writes, every string literal is closed with its
// escapes balanced and no raw control byte in it, pages open and close in
// turn, and the trailer counts them.
#pragma once

#include <string>

namespace fuzzcheck {

// An empty text when the document is well formed, else what is wrong.
std::string documentProblem(const std::string& document);

}  // namespace fuzzcheck
