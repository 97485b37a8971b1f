// Runs the built program as a subprocess in a fresh directory holding the
// fixtures, with an environment of the case's own, and captures everything
// it leaves: exit status, standard output, standard error, new files.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// Standard input of a case: a fixture's name, or one of these.
inline const std::string kNoInput = "";  // /dev/null
// Standard input, output or error closed.
inline const std::string kClosed = "<closed>";

// One step of a case's own setup in the work folder, done in order without a
// shell. What the steps make stays there and is shown afterwards.
struct Step {
  enum Kind { kFile, kFolder, kSymlink, kHardLink, kMode, kOwner, kAttribute };
  Kind kind;
  std::string name;
  std::string value = "";  // a file's bytes, a link's target; kAttribute: "name=bytes"
  unsigned mode = 0;       // kMode: the permission bits; kOwner: the user and group
};

inline Step file(std::string name, std::string bytes) { return {Step::kFile, std::move(name), std::move(bytes)}; }
inline Step folder(std::string name) { return {Step::kFolder, std::move(name)}; }
inline Step symlink(std::string name, std::string target) {
  return {Step::kSymlink, std::move(name), std::move(target)};
}
inline Step hardLink(std::string name, std::string existing) {
  return {Step::kHardLink, std::move(name), std::move(existing)};
}
inline Step mode(std::string name, unsigned bits) { return {Step::kMode, std::move(name), "", bits}; }
// The owner (user and group id) of a file, folder or link.
inline Step owner(std::string name, unsigned id) { return {Step::kOwner, std::move(name), "", id}; }
// An extended attribute of a file.
inline Step attribute(std::string file, const std::string& name, const std::string& bytes) {
  return {Step::kAttribute, std::move(file), name + "=" + bytes};
}
// A file's access ACL, written as it is shown: "user::rw-,user:65534:rw-,group::r--,mask::rw-,other::r--".
Step acl(std::string file, const std::string& entries);

struct Case {
  std::string name;               // also the name of the expected file
  std::vector<std::string> args = {};  // after argument word 0
  std::vector<std::string> env = {};   // NAME=value, added to the fixed clock
  std::string stdinFixture = kNoInput;  // any file of the work folder
  std::vector<std::pair<std::string, std::string>> extraFiles = {};  // name ending in '/': a folder
  std::string argv0 = "quillpage";
  std::vector<std::string> lockedFiles = {};  // extra files made unreadable
  bool stdoutClosedPipe = false;              // standard output: a pipe nobody reads
  std::vector<Step> setup = {};
  std::string stdoutTo = "";    // standard output to this file (of the work folder, or a device), or kClosed
  bool appendStdout = false;    // opened as ">>" does
  std::string stderrTo = "";    // standard error likewise
  long fileSizeLimit = 0;       // bytes a file may grow to ("ulimit -f"); 0: no limit
  unsigned umaskBits = 022;
  bool showModes = false;       // the expected outcome shows the mode of every file
  bool unprivileged = false;    // run as user and group 65534 when the tests run as root
  bool stdoutSlowPipe = false;  // standard output: a small non-blocking pipe read slowly
  bool stdinSlowPipe = false;   // standard input: a non-blocking pipe fed stdinFixture slowly
  // Standard input: a pipe that gets stdinFixture and stays open; once a new
  // file shows in the work folder, the run gets this signal.
  int killSignal = 0;
  bool showAttributes = false;  // the outcome shows links, ACLs and extended attributes
  int cpus = 0;                 // run on the first this many CPUs the tests may use; 0: on all
};

// A file (or symbolic link) of the work folder after the run.
struct FileAfter {
  std::string name;  // relative to the work folder
  std::string bytes;
  unsigned mode = 0;
  std::string linkTarget = "";  // set for a symbolic link, which has no bytes
  unsigned links = 1;
  std::vector<std::string> attributes = {};  // "name=value" or "acl entries", sorted

  bool operator<(const FileAfter& other) const { return name < other.name; }
};

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  std::vector<FileAfter> files;  // sorted by name
  bool showModes = false;
  bool showAttributes = false;
};

// Test names and failure messages show a case by its name.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Throws std::runtime_error, with the reason, when the case could not be
// set up or started: a missing stdin fixture, a failed fork or exec.
Outcome runCase(const Case& c);

// The outcome as one reviewable text: the expected file holds exactly this.
std::string describe(const Outcome& outcome);

// Every case: those of e2e_cases.cc, then each topic's file of its own.
const std::vector<Case>& allCases();
std::vector<Case> textCases();    // e2e_cases_text.cc: what the text of an input becomes
std::vector<Case> outputCases();  // e2e_cases_output.cc: where the document goes, what it keeps
std::vector<Case> valueCases();   // e2e_cases_values.cc: option values out of range
std::vector<Case> titleCases();   // e2e_cases_titles.cc: titles and banners that do not fit
std::vector<Case> shellCases();   // e2e_cases_shell.cc: locale, help, the conventions of a shell
std::vector<Case> overstrikeCases();  // e2e_cases_overstrike.cc: bold and underline by backspace
std::vector<Case> pdfCases();     // e2e_cases_pdf.cc: what a PDF document holds whatever its input
std::vector<Case> lookalikeCases();  // e2e_cases_lookalikes.cc: look-alikes in place of ?

}  // namespace e2e
