#include "e2e_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

constexpr uid_t kNobody = 65534;
constexpr int kValgrindLog = 200;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

fs::path makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "quillpage-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::set<std::string> copyFixtures(const fs::path& work) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLPAGE_TESTS_DIR) / "fixtures")) {
    fs::copy_file(entry.path(), work / entry.path().filename());
    names.insert(entry.path().filename().string());
  }
  return names;
}

bool dropsPrivileges(const Case& c) { return c.unprivileged && geteuid() == 0; }

void runStep(const fs::path& work, const Step& step) {
  fs::path path = work / step.name;
  switch (step.kind) {
    case Step::kFile: writeFile(path, step.value); break;
    case Step::kFolder: fs::create_directory(path); break;
    case Step::kSymlink: fs::create_symlink(step.value, path); break;
    case Step::kHardLink: fs::create_hard_link(work / step.value, path); break;
    case Step::kMode:
      if (chmod(path.c_str(), step.mode) != 0) throw std::runtime_error("chmod " + step.name);
      break;
  }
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
  for (const Step& step : c.setup) runStep(work, step);
  if (dropsPrivileges(c)) {
    if (lchown(work.c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) throw std::runtime_error("chown failed");
    }
  }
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

void redirect(int target, const std::string& path, int flags) {
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) childFails("cannot open " + path);
  if (dup2(fd, target) < 0) childFails("cannot put " + path + " on " + std::to_string(target));
  if (fd != target) close(fd);
}

// In the child: never returns.
[[noreturn]] void execCase(const Case& c, const fs::path& work, const fs::path& capture,
                           int slowPipe) {
  if (chdir(work.c_str()) != 0) childFails("cannot enter " + work.string());
  umask(static_cast<mode_t>(c.umaskBits));
  redirect(1, (capture / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC);
  redirect(2, (capture / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC);
  // valgrind's log: opened while the capture folder may still be written,
  // on a descriptor far from those the program uses (valgrind moves it out
  // of the program's sight), so that a case may close standard error.
  const bool underValgrind = std::getenv("QUILLPAGE_VALGRIND") != nullptr && c.argv0 == "quillpage";
  if (underValgrind) redirect(kValgrindLog, (capture / "valgrind").string(), O_WRONLY | O_CREAT | O_TRUNC);
  if (dropsPrivileges(c)) {
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      childFails("cannot drop privileges");
    }
  }
  if (c.stdoutClosedPipe) {
    int ends[2];
    if (pipe(ends) != 0) childFails("cannot make a pipe");
    close(ends[0]);
    if (dup2(ends[1], 1) < 0) childFails("cannot put a pipe on 1");
    signal(SIGPIPE, SIG_DFL);
  }
  if (slowPipe >= 0 && dup2(slowPipe, 1) < 0) childFails("cannot put the slow pipe on 1");
  if (c.stdoutTo == kClosed) {
    close(1);
  } else if (!c.stdoutTo.empty()) {
    redirect(1, c.stdoutTo, O_WRONLY | O_CREAT | (c.appendStdout ? O_APPEND : O_TRUNC));
  }
  if (c.stderrTo == kClosed) {
    close(2);
  } else if (!c.stderrTo.empty()) {
    redirect(2, c.stderrTo, O_WRONLY | O_CREAT | O_TRUNC);
  }
  if (c.stdinFixture == kClosed) {
    close(0);
  } else {
    redirect(0, c.stdinFixture == kNoInput ? "/dev/null" : c.stdinFixture, O_RDONLY);
  }
  if (c.fileSizeLimit > 0) {
    rlimit limit{static_cast<rlim_t>(c.fileSizeLimit), static_cast<rlim_t>(c.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) childFails("cannot limit the file size");
  }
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
  if (underValgrind) {
    // Memcheck's own findings turn into a status no case expects.
    std::string log = "--log-fd=" + std::to_string(kValgrindLog);
    std::vector<char*> wrapped{const_cast<char*>("valgrind"), const_cast<char*>("-q"),
                               const_cast<char*>("--error-exitcode=99"), log.data(),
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

// A pipe of one page that the child may not block on: its writes run into
// EAGAIN whenever the reader falls behind.
void makeSlowPipe(int ends[2]) {
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  fcntl(ends[0], F_SETPIPE_SZ, 4096);
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
}

std::string readSlowly(int fd) {
  std::string bytes;
  char block[4096];
  for (;;) {
    usleep(2000);
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(block, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

void collectFiles(const fs::path& work, const std::set<std::string>& fixtures, Outcome& o) {
  fs::path source = fs::path(QUILLPAGE_TESTS_DIR) / "fixtures";
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    std::string name = entry.path().lexically_relative(work).string();
    struct stat st;
    if (lstat(entry.path().c_str(), &st) != 0) continue;
    unsigned mode = static_cast<unsigned>(st.st_mode & 07777);
    if (S_ISLNK(st.st_mode)) {
      o.files.push_back({name, "", mode, fs::read_symlink(entry.path()).string()});
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    std::string bytes = consumers::readBytes(entry.path());
    if (fixtures.count(name) && bytes == consumers::readBytes(source / name)) continue;
    o.files.push_back({name, bytes, mode});
  }
  std::sort(o.files.begin(), o.files.end());
}

// Folders a case made unwritable are opened again so that they can go.
void removeWorkFolder(const fs::path& work) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(work, ignored)) {
    if (entry.is_directory() && !entry.is_symlink()) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(work);
}

}  // namespace

Outcome runCase(const Case& c) {
  fs::path work = makeTempDir();
  fs::path capture = makeTempDir();
  std::set<std::string> fixtures = copyFixtures(work);
  createExtraFiles(work, c);
  int ends[2] = {-1, -1};
  if (c.stdoutSlowPipe) makeSlowPipe(ends);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("case " + c.name + ": fork: " + std::strerror(errno));
  if (pid == 0) {
    if (ends[0] >= 0) close(ends[0]);
    execCase(c, work, capture, ends[1]);
  }
  Outcome o;
  if (c.stdoutSlowPipe) {
    close(ends[1]);
    o.out = readSlowly(ends[0]);
  }
  o.status = waitFor(pid);
  if (!c.stdoutSlowPipe) o.out = consumers::readBytes(capture / "stdout");
  o.err = consumers::readBytes(capture / "stderr");
  if (o.status == kChildSetupFailed) {
    removeWorkFolder(work);
    fs::remove_all(capture);
    throw std::runtime_error("case " + c.name + ": " +
                             (o.err.empty() ? "the child failed before it ran the program" : o.err));
  }
  if (fs::exists(capture / "valgrind")) o.err += consumers::readBytes(capture / "valgrind");
  for (const auto& [name, bytes] : c.extraFiles) {
    if (name.empty() || name.back() != '/') fs::remove(work / name);
  }
  o.showModes = c.showModes;
  collectFiles(work, fixtures, o);
  removeWorkFolder(work);
  fs::remove_all(capture);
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
  for (const FileAfter& f : o.files) {
    if (!f.linkTarget.empty()) {
      text += "--- link " + f.name + " -> " + f.linkTarget + "\n";
      continue;
    }
    std::string label = "file " + f.name;
    if (o.showModes) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "%04o", f.mode);
      label += ", mode " + std::string(octal);
    }
    block(label, f.bytes);
  }
  return text;
}

}  // namespace e2e
