/*
 * Runs PostScript documents, held as strings, through Ghostscript, ps2pdf and pdftotext, and turns
 * what these print into values a test can compare. The document goes into a temporary file, a
 * shell command reads it, and the command's output is returned whole or parsed for pages,
 * characters and positions. The temporary file must outlive the command, since its folder is
 * deleted with the object. The remaining helpers decode UTF-8, lay characters out in rows and make
 * repeatable input.
 */
#include "consumers.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace consumers {

namespace {

// Prints a marker line for each page shown, which render counts. The real operator is fetched from
// systemdict, past this new definition, so the procedure does not call itself.
const char* kCountPages =
    "/showpage { (QUILLPAGE-TEST-PAGE\\n) print flush systemdict /showpage get exec } bind def";

// A character of one to four bytes of UTF-8.
char32_t utf8Value(std::string_view bytes) {
  // Unsigned, as a negative char would spread its sign bit over the result.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() == 1) return byte(0);
  // The mask drops the length bits of the lead byte: for C3 A9 it is 1F, leaving 3, and 3 << 6 |
  // 29 gives E9.
  char32_t c = byte(0) & (0x7F >> bytes.size());
  for (size_t i = 1; i < bytes.size(); ++i) c = c << 6 | (byte(i) & 0x3F);
  return c;
}

// The character of a txtwrite c="..." value: an entity or the character.
char32_t entityValue(std::string_view value) {
  if (value == "&quot;") return U'"';
  if (value == "&amp;") return U'&';
  if (value == "&lt;") return U'<';
  if (value == "&gt;") return U'>';
  if (value == "&apos;") return U'\'';
  // Tested before the decimal form, whose prefix it shares: stoul in base 10 throws on a leading
  // x. Parsing stops at the semicolon.
  if (value.starts_with("&#x")) return std::stoul(std::string(value.substr(3)), nullptr, 16);
  if (value.starts_with("&#")) return std::stoul(std::string(value.substr(2)));
  return utf8Value(value);
}

}  // namespace

int countOf(const std::string& text, const std::string& word) {
  int count = 0;
  // Steps by one character, so overlapping matches count: "aa" is in "aaa" twice.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}


CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, pipe)) result.output.append(block, n);
  int raw = pclose(pipe);
  // A shell killed by a signal gets 128 plus its number, so signal 9 gives 137 and cannot pass for
  // success.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return result;
}

int trailerPageCount(const std::string& document) {
  const std::string key = "%%Pages: ";
  // Searches from the end, so the last line with a number wins and "(atend)" is passed over. A
  // match at 0 ends the search, as at - 1 would wrap round and find it again.
  for (size_t at = document.rfind(key); at != std::string::npos;
       at = at == 0 ? std::string::npos : document.rfind(key, at - 1)) {
    if (at != 0 && document[at - 1] != '\n') continue;
    const char* digits = document.c_str() + at + key.size();
    if (*digits >= '0' && *digits <= '9') return std::atoi(digits);
  }
  return -1;
}

Rendering render(const std::string& document) {
  TempFile file("doc.ps", document);
  CommandResult gs = runCommand(std::string("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=nullpage -c '") +
                                kCountPages + "' -f " + file.path());
  bool clean = gs.status == 0 && gs.output.find("Error") == std::string::npos;
  return {clean, countOf(gs.output, "QUILLPAGE-TEST-PAGE"), gs.output};
}

std::string renderProblems(const std::string& document) {
  Rendering shown = render(document);
  int announced = trailerPageCount(document);
  std::string problems;
  if (!shown.clean) problems += "Ghostscript failed or reported an error\n";
  // A document without a page count gives -1, which no count equals, so it is reported too.
  if (shown.pages != announced) {
    problems += "Ghostscript showed " + std::to_string(shown.pages) + " pages, the trailer says " +
                std::to_string(announced) + "\n";
  }
  if (!problems.empty()) problems += "Ghostscript said:\n" + shown.output;
  return problems;
}

std::string randomBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    b = static_cast<char>(seed >> 24);
  }
  return bytes;
}

std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string extractText(const std::string& document) {
  TempFile file("doc.ps", document);
  return runCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -sOutputFile=- " +
                    file.path())
      .output;
}

std::vector<PlacedCharacter> placedCharacters(const std::string& document) {
  TempFile file("doc.ps", document);
  std::string xml = runCommand("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=txtwrite -dTextFormat=0 "
                               "-sOutputFile=- " + file.path())
                        .output;
  std::vector<PlacedCharacter> placed;
  int page = 0;
  std::istringstream lines(xml);
  for (std::string line; std::getline(lines, line);) {
    if (line == "<page>") ++page;
    PlacedCharacter c{page};
    double top = 0, bottom = 0;
    char value[32] = {};
    // An empty c value stops the scan at four fields, so entityValue gets at least one byte. The
    // width of 31 leaves room for the closing null.
    if (std::sscanf(line.c_str(), "<char bbox=\"%lf %lf %lf %lf\" c=\"%31[^\"]\"/>", &c.left,
                    &top, &c.right, &bottom, value) == 5) {
      c.baseline = bottom;
      c.character = entityValue(value);
      placed.push_back(c);
    }
  }
  return placed;
}

std::u32string codePoints(std::string_view utf8) {
  std::u32string text;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // substr stops at the end of the text, so a sequence cut there is decoded from the bytes it
    // has.
    text.push_back(utf8Value(utf8.substr(i, length)));
    i += length;
  }
  return text;
}

// The row must exist already; only its width grows. Column 3 of "a" gives two blanks between, and
// a later character replaces an earlier one.
void putAt(std::vector<std::u32string>& rows, size_t line, size_t column, char32_t c) {
  std::u32string& row = rows[line];
  if (row.size() <= column) row.resize(column + 1, U' ');
  row[column] = c;
}

// Rows left empty stay in place, so line indexes still hold.
void dropTrailingBlanks(std::vector<std::u32string>& rows) {
  for (std::u32string& row : rows) {
    while (!row.empty() && row.back() == U' ') row.pop_back();
  }
}

std::string collapsedBlanks(std::string_view text) {
  std::string result;
  for (char c : text) {
    // Only spaces are dropped, so line feeds stay: "  a  b " becomes "a b".
    if (c == ' ' && (result.empty() || result.back() == ' ')) continue;
    result += c;
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

std::string pdfText(const std::string& document) {
  TempFile file("doc.ps", document);
  // Lies in the temporary folder, so it is removed along with the document.
  std::string pdf = file.sibling("doc.pdf");
  CommandResult convert = runCommand("ps2pdf " + file.path() + " " + pdf);
  // The failure is returned as the text, so a comparison fails with the reason in view.
  if (convert.status != 0) return "ps2pdf failed: " + convert.output;
  return runCommand("pdftotext " + pdf + " -").output;
}

TempFile::TempFile(const std::string& name, const std::string& bytes) {
  std::string pattern = (fs::temp_directory_path() / "quillpage-consumer-XXXXXX").string();
  // mkdtemp writes the folder's unique name over the X's, hence the writable string.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  path_ = folder_ + "/" + name;
  // The unnamed stream closes at the end of this statement, which flushes the bytes before a
  // command opens the file.
  std::ofstream(path_, std::ios::binary) << bytes;
}

TempFile::~TempFile() {
  // Takes the error in place of an exception, which would end the program if it left a destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string TempFile::sibling(const std::string& name) const { return folder_ + "/" + name; }

}  // namespace consumers
