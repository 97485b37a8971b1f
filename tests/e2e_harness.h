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
inline const std::string kNoInput = "";          // /dev/null
inline const std::string kClosedInput = "<closed>";

struct Case {
  std::string name;               // also the name of the expected file
  std::vector<std::string> args;  // after argument word 0
  std::vector<std::string> env;   // NAME=value, added to the fixed clock
  std::string stdinFixture = kNoInput;
  std::vector<std::pair<std::string, std::string>> extraFiles = {};  // name ending in '/': a folder
  std::string argv0 = "quillpage";
  std::vector<std::string> lockedFiles = {};  // extra files made unreadable
  bool stdoutClosedPipe = false;              // standard output: a pipe nobody reads
};

struct Outcome {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes; sorted by name
};

// Test names and failure messages show a case by its name.
inline void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Throws std::runtime_error, with the reason, when the case could not be
// set up or started: a missing stdin fixture, a failed fork or exec.
Outcome runCase(const Case& c);

// The outcome as one reviewable text: the expected file holds exactly this.
std::string describe(const Outcome& outcome);

const std::vector<Case>& allCases();

}  // namespace e2e
