// The end-to-end cases of one topic: the conventions of a shell, the
// locale's encoding, the help, the paper's other name.
// Each case's expected outcome is golden/NAME.txt, as for e2e_cases.cc.
#include "e2e_harness.h"

namespace e2e {

namespace {

const std::string kRussian = "Привет, мир: é\n";

Case localeCase(std::string name, std::vector<std::string> args, std::vector<std::string> env) {
  args.insert(args.end(), {"-p", "-", "ru.txt"});
  env.insert(env.begin(), "LOGNAME=guest");
  return {.name = std::move(name), .args = std::move(args), .env = std::move(env),
          .extraFiles = {{"ru.txt", kRussian}}};
}

std::string repeatedLines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

}  // namespace

std::vector<Case> shellCases() {
  return {
      // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty
      // names the encoding; -X, also in QUILLPAGE, always wins.
      localeCase("locale_lang_utf8", {}, {"LANG=en_US.UTF-8"}),
      localeCase("locale_lc_ctype_utf8", {}, {"LC_CTYPE=de_DE.utf8", "LANG=C"}),
      localeCase("locale_lc_all_over_lang", {}, {"LC_ALL=C", "LANG=en_US.UTF-8"}),
      localeCase("locale_empty_lc_all_skipped", {}, {"LC_ALL=", "LANG=C.UTF-8"}),
      localeCase("locale_other_codeset", {}, {"LANG=fr_FR.ISO-8859-1"}),
      localeCase("locale_option_over_locale", {"-X", "ascii"}, {"LANG=C.UTF-8"}),
      localeCase("locale_env_option_over_locale", {}, {"QUILLPAGE=-Xlatin1", "LANG=C.UTF-8"}),
      // Where ASCII is only the default, an input of UTF-8 gets a hint, once,
      // also when its first such line comes after plain ones.
      {.name = "hint_utf8_under_the_default",
       .args = {"-p", "-", "ru.txt", "notes.txt", "late.txt"},
       .env = {"LOGNAME=guest", "LANG=C"},
       .extraFiles = {{"ru.txt", kRussian + kRussian},
                      {"late.txt", std::string(200, '-') + "\n" + repeatedLines(300) + kRussian}}},
      {.name = "hint_none_for_latin1_or_a_choice",
       .args = {"-p", "/dev/null", "latin.txt", "ru.txt"},
       .env = {"LOGNAME=guest", "QUILLPAGE=-X ascii"},
       .extraFiles = {{"latin.txt", "caf\xE9\n"}, {"ru.txt", kRussian}}},
      {.name = "hint_none_for_windows_1252", .args = {"-p", "/dev/null", "latin.txt"},
       .env = {"LOGNAME=guest"}, .extraFiles = {{"latin.txt", "caf\xE9 \x93quoted\x94\n"}}},
      // "letter" is the US sheet's other name.
      {"paper_letter", {"-T", "Letter", "-p", "-", "notes.txt"}, {"LOGNAME=guest"}},
  };
}

}  // namespace e2e
