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
  bool number(long* value = nullptr) {
    size_t i = !rest.empty() && rest[0] == '-' ? 1 : 0;
    size_t digits = i;
    long n = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
      if (n < 1000000000000L) n = 10 * n + (rest[digits] - '0');
      ++digits;
    }
    if (digits == i) return false;
    if (value) *value = i ? -n : n;
    rest.remove_prefix(digits);
    return true;
  }
  // "(" text ")" with a backslash before every "(", ")" and backslash, and
  // no control byte but as a three-digit octal escape; length receives the
  // characters of the text, high whether one is 0x80 or above.
  bool literal(long* length = nullptr, bool* high = nullptr) {
    if (!take("(")) return false;
    long count = 0;
    bool above = false;
    while (!rest.empty()) {
      unsigned char c = static_cast<unsigned char>(rest[0]);
      rest.remove_prefix(1);
      if (c == ')') {
        if (length) *length = count;
        if (high) *high = above;
        return true;
      }
      if (c == '(' || c < 0x20 || c == 0x7f) return false;
      if (c == '\\') {
        if (octalEscape()) {  // one character
          ++count;
          continue;
        }
        if (rest.empty() || (rest[0] != '(' && rest[0] != ')' && rest[0] != '\\')) return false;
        rest.remove_prefix(1);
      }
      above = above || static_cast<unsigned char>(c) >= 0x80;
      ++count;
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

// [p (text) p (text) ...]: plane numbers and literals, one pair a run, a
// plane beyond 0 among them, each run in a plane other than the last's.
// length receives the characters of all the runs.
bool planeArray(Cursor& c, int planes, long* length = nullptr) {
  if (!c.take("[")) return false;
  bool beyondZero = false;
  long previous = -1, total = 0;
  do {
    long plane = -1, runLength = 0;
    if (!(c.number(&plane) && plane >= 0 && plane < planes && plane != previous && c.take(" ") &&
          c.literal(&runLength))) {
      return false;
    }
    beyondZero = beyondZero || plane > 0;
    previous = plane;
    total += runLength;
  } while (c.take(" "));
  if (length) *length = total;
  return c.take("]") && beyondZero;
}

bool isPageStart(std::string_view line, const DocumentRules& rules) {
  Cursor c{line};
  if (!(c.take("(") && c.number() && c.take(") "))) return false;
  bool array = rules.runs && c.rest.substr(0, 1) == "[";
  bool title = array ? planeArray(c, rules.planes) : c.literal();
  return title && c.take(" StartPage") && c.done();
}

// "(text) Y X T", "(text) Y X N L" or, in a document of runs,
// "[runs] Y X N R", after "Y X K " at the same place for a continuation.
bool isLineCommand(std::string_view line, const DocumentRules& rules) {
  Cursor c{line};
  long y = 0, x = 0;
  bool continued = !line.empty() && line[0] != '(' && line[0] != '[';
  if (continued) {
    if (!(c.number(&y) && c.take(" ") && c.number(&x) && c.take(" K "))) return false;
  }
  long length = 0, lineY = 0, lineX = 0;
  bool runs = rules.runs && c.rest.substr(0, 1) == "[";
  bool text = runs ? planeArray(c, rules.planes, &length) : c.literal(&length);
  if (!(text && c.take(" ") && c.number(&lineY) && c.take(" ") && c.number(&lineX))) {
    return false;
  }
  if (continued && (lineY != y || lineX != x)) return false;
  long end = length;
  if (runs) {
    long column = 0;
    if (!(c.take(" ") && c.number(&column) && column >= 0 && (c.take(" R") || c.take(" BR")))) {
      return false;
    }
    end = column + length;
  } else if (!c.take(" T")) {
    // An overstruck run is placed by its column, 0 too, and may be bold.
    long column = 0;
    if (!(c.take(" ") && c.number(&column) && column >= 0 && (c.take(" L") || c.take(" BL")))) {
      return false;
    }
    end = column + length;
  }
  return c.done() && (rules.lineChars <= 0 || end <= rules.lineChars);
}

// "Y X N W UL": the underline of W columns from column N.
bool isUnderline(std::string_view line, const DocumentRules& rules) {
  Cursor c{line};
  long column = 0, width = 0;
  if (!(c.number() && c.take(" ") && c.number() && c.take(" ") && c.number(&column) &&
        c.take(" ") && c.number(&width) && c.take(" UL") && c.done())) {
    return false;
  }
  return column >= 0 && width > 0 && (rules.lineChars <= 0 || column + width <= rules.lineChars);
}

// The bold face and the procedures of overstrike, defined in a page where
// first needed: from the first of their lines through the definition of UL.
size_t styleDefinitionsEnd(const std::vector<std::string_view>& lines, size_t at) {
  std::string_view line = lines[at];
  if (line.rfind("/FB-P0 ", 0) != 0 && line.rfind("/BodyB ", 0) != 0) return at;
  for (size_t i = at; i < lines.size(); ++i) {
    if (lines[i].rfind("/UL { ", 0) == 0) return i + 1;
  }
  return at;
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

std::string documentProblem(const std::string& document, const DocumentRules& rules) {
  if (document.rfind("%!PS-Adobe-1.0\n", 0) != 0) return "no header";
  if (document.empty() || document.back() != '\n') return "no line end at the end";
  std::vector<std::string_view> lines = linesOf(document);
  size_t i = 0;
  while (i < lines.size() && lines[i] != "%%EndProlog") ++i;
  if (i == lines.size()) return "no end of prolog";
  long pages = 0;
  bool open = false;
  bool styled = false;  // the page has defined the bold face
  for (++i; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::string where = "line " + std::to_string(i + 1) + ": " + std::string(line);
    if (isPageComment(line)) {
      if (open || i + 1 == lines.size() || !isPageStart(lines[i + 1], rules)) {
        return "bad page start at " + where;
      }
      open = true;
      styled = false;
      ++pages;
      ++i;
    } else if (line == "EndPage") {
      if (!open) return "page ended twice at " + where;
      open = false;
    } else if (line == "%%Trailer") {
      if (open || i + 2 != lines.size()) return "bad trailer at " + where;
      if (lines[i + 1] != "%%Pages: " + std::to_string(pages)) return "wrong page count";
      return "";
    } else if (size_t end = styleDefinitionsEnd(lines, i); open && end > i) {
      if (styled) return "bold face defined twice in a page at " + where;
      styled = true;
      i = end - 1;
    } else if (!open || !(isLineCommand(line, rules) || isUnderline(line, rules))) {
      return "unexpected " + where;
    }
  }
  return "no trailer";
}

}  // namespace fuzzcheck
