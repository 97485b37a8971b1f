// The process environment, read once by main and handed down, so that a
// test can run the whole program against an environment of its own.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quillpage {

struct Environment {
  std::map<std::string, std::string, std::less<>> variables;

  // The value of a variable by its exact name; an empty value is present.
  const std::string* find(std::string_view name) const {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : &it->second;
  }
};

}  // namespace quillpage
