/*
 * Runs localeEncoding over a table of environments, covering codeset spellings, modifiers, names
 * without a codeset and the precedence of the three variables.
 */
#include "cli/locale_encoding.h"

#include <gtest/gtest.h>

namespace quillpage {
namespace {

TEST(LocaleEncoding, TheFirstLocaleSetDecides) {
  struct {
    std::map<std::string, std::string, std::less<>> variables;
    const char* encoding;
  } cases[] = {
      {{}, "ascii"},
      {{{"LANG", "en_US.UTF-8"}}, "utf-8"},
      {{{"LANG", "de_DE.utf8"}}, "utf-8"},
      {{{"LANG", "C.Utf-8"}}, "utf-8"},
      {{{"LANG", "sr_RS.UTF-8@latin"}}, "utf-8"},
      {{{"LANG", "fr_FR.ISO-8859-1"}}, "ascii"},
      {{{"LANG", "fr_FR@euro"}}, "ascii"},
      {{{"LANG", "C"}}, "ascii"},
      {{{"LANG", "POSIX"}}, "ascii"},
      {{{"LANG", "UTF-8"}}, "ascii"},  // a codeset follows a dot
      {{{"LANG", "en_US.UTF-16"}}, "ascii"},
      // LC_ALL over LC_CTYPE over LANG; an empty one does not count.
      {{{"LC_ALL", "C"}, {"LANG", "en_US.UTF-8"}}, "ascii"},
      {{{"LC_ALL", ""}, {"LANG", "en_US.UTF-8"}}, "utf-8"},
      {{{"LC_CTYPE", "en_US.UTF-8"}, {"LANG", "C"}}, "utf-8"},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_CTYPE", "C"}}, "utf-8"},
  };
  for (const auto& c : cases) {
    Environment env{c.variables};
    // The label is the value of the first variable in name order. LANG sorts before LC_ALL and
    // LC_CTYPE, so a failing row with two variables may show a value that did not decide the
    // result.
    EXPECT_EQ(localeEncoding(env), c.encoding)
        << (c.variables.empty() ? "none" : c.variables.begin()->second);
  }
}

}  // namespace
}  // namespace quillpage
