// The text encoding a user's locale asks for, as other Unix text tools
// read it: the first of LC_ALL, LC_CTYPE and LANG that is set and not
// empty names the locale, and a UTF-8 codeset in it ("en_US.UTF-8",
// "C.utf8", any case) means UTF-8.
#pragma once

#include <string>

#include "core/environment.h"

namespace quillpage {

// "utf-8" for a UTF-8 locale, else "ascii".
std::string localeEncoding(const Environment& env);

}  // namespace quillpage
