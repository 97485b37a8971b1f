// Default options from the QUILLPAGE variable, cut into words by the rules
// of a small shell: blanks and tabs separate, three kinds of quote keep
// blanks inside a word, a backslash passes over the next character. Quotes
// and backslashes stay in the words.
#pragma once

#include <string>

#include "cli/job.h"
#include "core/text_stream.h"

namespace quillpage {

// Cuts the next word out of the text in place (its ending blank becomes a
// NUL) and moves the cursor past it. Null when only blanks remain. Warns on
// err when the word ends inside a quote.
char* nextEnvWord(char*& cursor, TextStream& err);

// Applies the options of the text, as parseOptions does for the command
// line; the words after the options are dropped.
void parseEnvOptions(Job& job, std::string text);

}  // namespace quillpage
