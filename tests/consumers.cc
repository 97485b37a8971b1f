#include "consumers.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

namespace consumers {

namespace {

const char* kCountPages =
    "/showpage { (QUILLPAGE-TEST-PAGE\\n) print flush systemdict /showpage get exec } bind def";

int countOf(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

}  // namespace

CommandResult runCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  char block[4096];
  while (size_t n = fread(block, 1, sizeof block, pipe)) result.output.append(block, n);
  int raw = pclose(pipe);
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return result;
}

int trailerPageCount(const std::string& document) {
  const std::string key = "%%Pages: ";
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
  if (shown.pages != announced) {
    problems += "Ghostscript showed " + std::to_string(shown.pages) + " pages, the trailer says " +
                std::to_string(announced) + "\n";
  }
  if (!problems.empty()) problems += "Ghostscript said:\n" + shown.output;
  return problems;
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

TempFile::TempFile(const std::string& name, const std::string& bytes) {
  std::string pattern = (fs::temp_directory_path() / "quillpage-consumer-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  folder_ = pattern;
  path_ = folder_ + "/" + name;
  std::ofstream(path_, std::ios::binary) << bytes;
}

TempFile::~TempFile() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

std::string TempFile::sibling(const std::string& name) const { return folder_ + "/" + name; }

}  // namespace consumers
