/*
 * Splits the variable's text into words inside its own buffer and feeds them to the command line's
 * option parser. parseEnvOptions calls nextEnvWord until it returns null, collecting pointers into
 * the text, then hands them to parseOptions as an argument list.
 */
#include "cli/env_options.h"

#include <vector>

#include "cli/options.h"

namespace quillpage {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The three kinds toggle independently: a quote counts even inside another kind. "it's" therefore
// closes the double quote but leaves the apostrophe open.
struct QuoteState {
  bool doubleQuote = false;
  bool apostrophe = false;
  bool backquote = false;

  bool anyOpen() const { return doubleQuote || apostrophe || backquote; }

  // Flips the state of c when it is a quote; false when it is not one.
  bool flip(char c) {
    if (c == '"') doubleQuote = !doubleQuote;
    else if (c == '\'') apostrophe = !apostrophe;
    else if (c == '`') backquote = !backquote;
    else return false;
    return true;
  }
};

}  // namespace

char* nextEnvWord(char*& cursor, TextStream& err) {
  while (isBlank(*cursor)) ++cursor;
  if (*cursor == '\0') return nullptr;
  char* word = cursor;
  QuoteState quotes;
  for (;; ++cursor) {
    char c = *cursor;
    if (c == '\0') break;
    if (isBlank(c) && !quotes.anyOpen()) {
      *cursor++ = '\0';
      // The cursor is already past the new NUL; stopping on it would make the next call report the
      // end of the text.
      break;
    }
    if (quotes.flip(c)) continue;
    if (c == '\\' && cursor[1] != '\0') ++cursor;  // the next character is not examined
  }
  if (quotes.anyOpen()) err << "unmatched quote in QUILLPAGE environment variable\n";
  return word;
}

void parseEnvOptions(Job& job, std::string text) {
  // parseOptions skips word 0, so the program name fills that place; without it the first option
  // would be lost.
  std::vector<const char*> words{job.programName.c_str()};
  char* cursor = text.data();
  while (char* word = nextEnvWord(cursor, job.err)) words.push_back(word);
  int count = static_cast<int>(words.size());
  const char* const* position = words.data();
  parseOptions(job, count, position);
}

}  // namespace quillpage
