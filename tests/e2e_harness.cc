#include "e2e_harness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <fstream>
#include <set>
#include <stdexcept>

#include "consumers.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A fresh folder, removed with everything in it when the case is done,
// also when it fails.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "quillpage-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::set<std::string> copyFixtures(const fs::path& work) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLPAGE_TESTS_DIR) / "fixtures")) {
    fs::copy_file(entry.path(), work / entry.path().filename());
    names.insert(entry.path().filename().string());
  }
  return names;
}

void createExtraFiles(const fs::path& work, const Case& c) {
  for (const auto& [name, bytes] : c.extraFiles) {
    if (!name.empty() && name.back() == '/') {
      fs::create_directory(work / name);
    } else {
      writeFile(work / name, bytes);
    }
  }
  for (const std::string& name : c.lockedFiles) fs::permissions(work / name, fs::perms::none);
}

// The child's own failures end it with this status, which the program
// never exits with, and a message on its standard error; runCase turns
// them into a failed test.
constexpr int kChildSetupFailed = 125;

[[noreturn]] void childFails(const std::string& what) {
  int error = errno;
  std::string text = "e2e harness child: " + what + ": " + std::strerror(error) + "\n";
  ssize_t written = write(2, text.data(), text.size());
  (void)written;  // nothing is left to report a failure to
  _exit(kChildSetupFailed);
}

int openOrFail(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) childFails("cannot open " + path);
  return fd;
}

void dup2OrFail(int fd, int target, const std::string& name) {
  if (dup2(fd, target) < 0) childFails("cannot put " + name + " on " + std::to_string(target));
}

void redirectStandardInput(const Case& c) {
  if (c.stdinFixture == kClosedInput) {
    close(0);
    return;
  }
  std::string input = c.stdinFixture == kNoInput ? "/dev/null" : c.stdinFixture;
  dup2OrFail(openOrFail(input, O_RDONLY), 0, input);
}

// In the child: never returns.
[[noreturn]] void execCase(const Case& c, const fs::path& work, const fs::path& capture) {
  if (chdir(work.c_str()) != 0) childFails("cannot enter " + work.string());
  int out = openOrFail((capture / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC);
  int err = openOrFail((capture / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC);
  dup2OrFail(out, 1, "the stdout capture");
  dup2OrFail(err, 2, "the stderr capture");
  if (c.stdoutClosedPipe) {
    int ends[2];
    if (pipe(ends) != 0) childFails("cannot make a pipe");
    close(ends[0]);
    dup2OrFail(ends[1], 1, "a pipe");
    signal(SIGPIPE, SIG_DFL);
  }
  redirectStandardInput(c);
  // A case's own value of a variable replaces the fixed one.
  std::map<std::string, std::string> variables = {{"SOURCE_DATE_EPOCH", "723694500"}};
  for (const std::string& entry : c.env) {
    size_t equals = entry.find('=');
    variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  std::vector<std::string> env;
  for (const auto& [name, value] : variables) env.push_back(name + "=" + value);
  std::vector<char*> argv{const_cast<char*>(c.argv0.c_str())};
  for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // valgrind cannot hand on a word 0 of our choosing: such cases run bare.
  if (std::getenv("QUILLPAGE_VALGRIND") != nullptr && c.argv0 == "quillpage") {
    // Memcheck's own findings turn into a status no case expects.
    std::vector<char*> wrapped{const_cast<char*>("valgrind"), const_cast<char*>("-q"),
                               const_cast<char*>("--error-exitcode=99"),
                               const_cast<char*>(QUILLPAGE_BINARY)};
    wrapped.insert(wrapped.end(), argv.begin() + 1, argv.end());
    execvpe("valgrind", wrapped.data(), envp.data());
    childFails("cannot run valgrind");
  }
  execve(QUILLPAGE_BINARY, argv.data(), envp.data());
  childFails("cannot run " QUILLPAGE_BINARY);
}

int waitFor(pid_t pid) {
  int raw = 0;
  while (waitpid(pid, &raw, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
  }
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

void collectFiles(const fs::path& work, const std::set<std::string>& fixtures, Outcome& o) {
  fs::path source = fs::path(QUILLPAGE_TESTS_DIR) / "fixtures";
  for (const auto& entry : fs::directory_iterator(work)) {
    if (!entry.is_regular_file()) continue;
    std::string name = entry.path().filename().string();
    std::string bytes = consumers::readBytes(entry.path());
    if (fixtures.count(name) && bytes == consumers::readBytes(source / name)) continue;
    o.files.emplace_back(name, bytes);
  }
  std::sort(o.files.begin(), o.files.end());
}

}  // namespace

Outcome runCase(const Case& c) {
  TempDir workDir, captureDir;
  const fs::path& work = workDir.path();
  const fs::path& capture = captureDir.path();
  std::set<std::string> fixtures = copyFixtures(work);
  createExtraFiles(work, c);
  pid_t pid = fork();
  if (pid == 0) execCase(c, work, capture);
  if (pid < 0) throw std::runtime_error("case " + c.name + ": fork: " + std::strerror(errno));
  Outcome o;
  o.status = waitFor(pid);
  o.out = consumers::readBytes(capture / "stdout");
  o.err = consumers::readBytes(capture / "stderr");
  if (o.status == kChildSetupFailed) {
    std::string why = o.err.empty() ? "the child failed before it ran the program" : o.err;
    throw std::runtime_error("case " + c.name + ": " + why);
  }
  for (const auto& [name, bytes] : c.extraFiles) {
    if (name.empty() || name.back() != '/') fs::remove(work / name);
  }
  collectFiles(work, fixtures, o);
  return o;
}

std::string describe(const Outcome& o) {
  std::string text = "status " + std::to_string(o.status) + "\n";
  auto block = [&text](const std::string& label, const std::string& bytes) {
    text += "--- " + label + " (" + std::to_string(bytes.size()) + " bytes)\n" + bytes;
    if (!bytes.empty() && bytes.back() != '\n') text += "\n[no line end]\n";
  };
  block("stdout", o.out);
  block("stderr", o.err);
  for (const auto& [name, bytes] : o.files) block("file " + name, bytes);
  return text;
}

}  // namespace e2e
