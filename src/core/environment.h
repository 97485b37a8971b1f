// The process environment, handed down from main, so that a test can run
// the whole program against an environment of its own.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillpage {

struct Environment {
  // A test's variables, and those of the process once asked for.
  mutable std::map<std::string, std::string, std::less<>> variables;
  // main's: the process's "NAME=value" entries, up to a null. A run asks
  // for a handful of names, so each is looked for when first asked rather
  // than the whole environment copied at start.
  const char* const* process = nullptr;

  // The value of a variable by its exact name; an empty value is present.
  // Where a name is given twice, the first entry counts.
  const std::string* find(std::string_view name) const {
    auto it = variables.find(name);
    if (it != variables.end()) return &it->second;
    for (const char* const* entry = process; entry != nullptr && *entry != nullptr; ++entry) {
      std::string_view text(*entry);
      if (text.size() > name.size() && text[name.size()] == '=' && text.starts_with(name)) {
        return &variables.emplace(name, text.substr(name.size() + 1)).first->second;
      }
    }
    return nullptr;
  }
};

}  // namespace quillpage
