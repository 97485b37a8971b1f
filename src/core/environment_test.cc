#include "core/environment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quillpage {
namespace {

TEST(Environment, FindsTheProcessEntryOfThatExactName) {
  const char* entries[] = {"LANGUAGE=de", "LANG=C.UTF-8", "USER", "EMPTY=",
                           "LANG=fr_FR",  "A=b=c",        nullptr};
  Environment env;
  env.process = entries;
  env.variables["PRINTER"] = "lp0";
  struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"LANG", "C.UTF-8"},  // the first of two, not the longer name before it
      {"LANGUAGE", "de"},
      {"LAN", std::nullopt},
      {"USER", std::nullopt},  // an entry without '=' names nothing
      {"EMPTY", ""},
      {"A", "b=c"},
      {"PRINTER", "lp0"},
      {"HOME", std::nullopt},
  };
  for (int round = 0; round < 2; ++round) {  // the second answers from what the first kept
    for (const auto& c : cases) {
      const std::string* found = env.find(c.name);
      EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.value) << c.name;
    }
  }
}

}  // namespace
}  // namespace quillpage
