// The real PostScript consumers that every document must satisfy:
// Ghostscript renders it without error, page for page as its trailer says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace consumers {

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error together
};

// Runs a shell command line; test code only, with paths it made itself.
CommandResult runCommand(const std::string& command);

// The number N of the last "%%Pages: N" line, -1 when there is none.
int trailerPageCount(const std::string& document);

// How many times word stands in text.
int countOf(const std::string& text, const std::string& word);

struct Rendering {
  bool clean = false;  // Ghostscript ended well and reported no error
  int pages = 0;       // pages shown
  std::string output;  // what Ghostscript said
};

// Renders with Ghostscript's null device, counting the pages shown.
Rendering render(const std::string& document);

// An empty text when the document rendered cleanly with the pages its
// trailer announces; otherwise what went wrong.
std::string renderProblems(const std::string& document);

// Bytes of every value, the same for the same seed.
std::string randomBytes(size_t size, uint32_t seed);

// The bytes of a file.
std::string readBytes(const std::string& path);

// The text Ghostscript extracts from the document (txtwrite device).
std::string extractText(const std::string& document);

// One character as Ghostscript's txtwrite device places it, in points from
// the top left of the page: the left and right of its box, its baseline.
struct PlacedCharacter {
  int page = 0;  // from 1
  double left = 0;
  double right = 0;
  double baseline = 0;
  char32_t character = 0;
};

// Every character shown, in the order shown (txtwrite's XML form).
std::vector<PlacedCharacter> placedCharacters(const std::string& document);

// Rows of text put together from placed characters: c at its line and
// column (blanks fill what lies before it), and the trailing blanks of every
// row dropped at the end.
void putAt(std::vector<std::u32string>& rows, size_t line, size_t column, char32_t c);
void dropTrailingBlanks(std::vector<std::u32string>& rows);

// The characters of a UTF-8 text.
std::u32string codePoints(std::string_view utf8);

// Runs of blanks collapsed to one and trailing blanks dropped, as
// pdftotext gives a line.
std::string collapsedBlanks(std::string_view text);

// The text pdftotext reads from the PDF that ps2pdf makes of the document.
std::string pdfText(const std::string& document);

// A file in a fresh temporary folder, removed with the object.
class TempFile {
 public:
  TempFile(const std::string& name, const std::string& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  std::string sibling(const std::string& name) const;

 private:
  std::string folder_;
  std::string path_;
};

}  // namespace consumers
