/*
 * Picks the default text encoding from the locale variables, looking only at the codeset part of
 * the first one that has a value.
 */
#include "cli/locale_encoding.h"

#include <string_view>

#include "core/ascii_case.h"

namespace quillpage {

namespace {

// The codeset is what follows the dot, up to a modifier ("@euro").
std::string_view codesetOf(std::string_view locale) {
  size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  std::string_view codeset = locale.substr(dot + 1);
  // Without an '@' find gives npos and substr keeps the whole rest; "sr_RS.UTF-8@latin" gives
  // "UTF-8".
  return codeset.substr(0, codeset.find('@'));
}

}  // namespace

std::string localeEncoding(const Environment& env) {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string* value = env.find(name);
    if (value == nullptr || value->empty()) continue;
    std::string_view codeset = codesetOf(*value);
    bool utf8 = equalsIgnoringAsciiCase(codeset, "UTF-8") || equalsIgnoringAsciiCase(codeset, "utf8");
    // The first non-empty variable settles it either way: LC_ALL=C gives ascii even when LANG
    // names UTF-8.
    return utf8 ? "utf-8" : "ascii";
  }
  return "ascii";
}

}  // namespace quillpage
