#include "document_check.h"

#include <string_view>
#include <vector>

namespace fuzzcheck {

namespace {

struct Cursor {
  std::string_view rest;

  bool take(std::string_view word) {
    if (rest.substr(0, word.size()) != word) return false;
    rest.remove_prefix(word.size());
    return true;
  }
  bool number() {
    size_t i = !rest.empty() && rest[0] == '-' ? 1 : 0;
    size_t digits = i;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == i) return false;
    rest.remove_prefix(digits);
    return true;
  }
  // "(" text ")" with a backslash before every "(", ")" and backslash, and
  // no control byte but as a three-digit octal escape.
  bool literal() {
    if (!take("(")) return false;
    while (!rest.empty()) {
      unsigned char c = static_cast<unsigned char>(rest[0]);
      rest.remove_prefix(1);
      if (c == ')') return true;
      if (c == '(' || c < 0x20 || c == 0x7f) return false;
      if (c == '\\') {
        if (octalEscape()) continue;
        if (rest.empty() || (rest[0] != '(' && rest[0] != ')' && rest[0] != '\\')) return false;
        rest.remove_prefix(1);
      }
    }
    return false;
  }
  // The digits of an escaped control byte.
  bool octalEscape() {
    if (rest.size() < 3) return false;
    int value = 0;
    for (size_t i = 0; i < 3; ++i) {
      if (rest[i] < '0' || rest[i] > '7') return false;
      value = value * 8 + (rest[i] - '0');
    }
    if (value >= 0x20 && value != 0x7f) return false;
    rest.remove_prefix(3);
    return true;
  }
  bool done() const { return rest.empty(); }
};

bool isPageComment(std::string_view line) {
  Cursor c{line};
  return c.take("%%Page: ") && c.number() && c.take(" ") && c.number() && c.done();
}

bool isPageStart(std::string_view line) {
  Cursor c{line};
  return c.take("(") && c.number() && c.take(") ") && c.literal() && c.take(" StartPage") &&
         c.done();
}

bool isLineCommand(std::string_view line) {
  Cursor c{line};
  if (!line.empty() && line[0] != '(') {
    if (!(c.number() && c.take(" ") && c.number() && c.take(" K "))) return false;
  }
  if (!(c.literal() && c.take(" ") && c.number() && c.take(" ") && c.number())) return false;
  if (c.take(" T")) return c.done();
  return c.take(" ") && c.number() && c.take(" L") && c.done();
}

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return lines;
}

}  // namespace

std::string documentProblem(const std::string& document) {
  if (document.rfind("%!PS-Adobe-1.0\n", 0) != 0) return "no header";
  if (document.empty() || document.back() != '\n') return "no line end at the end";
  std::vector<std::string_view> lines = linesOf(document);
  size_t i = 0;
  while (i < lines.size() && lines[i] != "%%EndProlog") ++i;
  if (i == lines.size()) return "no end of prolog";
  long pages = 0;
  bool open = false;
  for (++i; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string where = "line " + std::to_string(i + 1) + ": " + std::string(line);
    if (isPageComment(line)) {
      if (open || i + 1 == lines.size() || !isPageStart(lines[i + 1])) return "bad page start at " + where;
      open = true;
      ++pages;
      ++i;
    } else if (line == "EndPage") {
      if (!open) return "page ended twice at " + where;
      open = false;
    } else if (line == "%%Trailer") {
      if (open || i + 2 != lines.size()) return "bad trailer at " + where;
      if (lines[i + 1] != "%%Pages: " + std::to_string(pages)) return "wrong page count";
      return "";
    } else if (!open || !isLineCommand(line)) {
      return "unexpected " + where;
    }
  }
  return "no trailer";
}

}  // namespace fuzzcheck
