/*
 * Runs the program under test in a throwaway folder and turns what the run leaves behind into an
 * Outcome. The parent prepares the work folder, forks, serves at most one slow pipe and waits,
 * while the child rearranges its own descriptors, identity and limits and then becomes the
 * program. A second temporary folder holds the captured streams, so they do not mix with the files
 * the run makes. The order matters: setup ends before the fork, pipes are drained or fed before
 * the wait, and the work folder is read before it is removed. The Outcome is then rendered as
 * stable text.
 */
#include "e2e_harness.h"

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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

// createExtraFiles gives the work folder to this id and execCase switches to it, so both must use
// the same value or the run could not write in its own folder.
constexpr uid_t kNobody = 65534;
constexpr int kValgrindLog = 200;

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// mkdtemp replaces the X's in place, so the pattern holds the real path on return. The folder gets
// mode 0700, which shuts out a child that has changed its user unless the folder is handed over to
// it.
fs::path makeTempDir() {
  std::string pattern = (fs::temp_directory_path() / "quillpage-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// The returned names let collectFiles leave out fixtures the run did not change. The iteration
// does not descend and copy_file refuses a folder, so the fixtures must be plain files side by
// side.
std::set<std::string> copyFixtures(const fs::path& work) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLPAGE_TESTS_DIR) / "fixtures")) {
    fs::copy_file(entry.path(), work / entry.path().filename());
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Asked by the parent, to hand over the files, and by the child, to switch user. Without root
// neither is possible, and the case runs as the current user.
bool dropsPrivileges(const Case& c) { return c.unprivileged && geteuid() == 0; }

void runStep(const fs::path& work, const Step& step) {
  fs::path path = work / step.name;
  switch (step.kind) {
    case Step::kFile: writeFile(path, step.value); break;
    case Step::kFolder: fs::create_directory(path); break;
    // The target is stored as written, so a relative one resolves from the link's own folder; a
    // hard link's existing name is taken from the work folder instead.
    case Step::kSymlink: fs::create_symlink(step.value, path); break;
    case Step::kHardLink: fs::create_hard_link(work / step.value, path); break;
    case Step::kMode:
      // chmod follows a symbolic link and changes its target, whereas the owner and attribute
      // steps act on the link itself.
      if (chmod(path.c_str(), step.mode) != 0) throw std::runtime_error("chmod " + step.name);
      break;
    case Step::kOwner:
      if (lchown(path.c_str(), step.mode, step.mode) != 0) throw std::runtime_error("chown " + step.name);
      break;
    case Step::kAttribute: {
      // The first '=' ends the name, so the bytes may hold further ones; they are passed with
      // their size, so zero bytes survive as well.
      size_t equals = step.value.find('=');
      std::string name = step.value.substr(0, equals);
      std::string bytes = step.value.substr(equals + 1);
      if (lsetxattr(path.c_str(), name.c_str(), bytes.data(), bytes.size(), 0) != 0) {
        throw std::runtime_error("setxattr " + name + " on " + step.name + ": " + std::strerror(errno));
      }
      break;
    }
  }
}

// The kernel's form of an access ACL: a version, then tag, permissions and
// id of each entry, little-endian.
constexpr char kAclName[] = "system.posix_acl_access";
constexpr uint32_t kAclVersion = 2;
// Stands in the id field of entries that name no particular user or group.
constexpr uint32_t kNoId = 0xFFFFFFFF;
// "user" and "group" appear twice, for the file's own and for a named one. The text form tells
// them apart by whether an id follows.
const std::pair<const char*, uint16_t> kAclTags[] = {
    {"user", 0x01}, {"user", 0x02}, {"group", 0x04}, {"group", 0x08}, {"mask", 0x10}, {"other", 0x20}};

// Lowest byte first: kAclVersion in four bytes becomes 02 00 00 00.
void putLittle(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Starts at the highest byte and shifts it up. The cast to unsigned char keeps a byte such as 0xFF
// from being sign-extended over the whole value. The caller must make sure that at + size stays
// within the bytes.
uint32_t getLittle(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Skips the four bytes of the version, then takes entries of eight bytes; a shorter rest is
// ignored. Tag 0x02, permissions 6 and id 65534 read as "user:65534:rw-", and an unknown tag shows
// as "?".
std::string aclText(const std::string& bytes) {
  std::string text;
  for (size_t at = 4; at + 8 <= bytes.size(); at += 8) {
    uint32_t tag = getLittle(bytes, at, 2);
    uint32_t perm = getLittle(bytes, at + 2, 2);
    uint32_t id = getLittle(bytes, at + 4, 4);
    std::string name = "?";
    for (const auto& [word, value] : kAclTags) {
      if (value == tag) name = word;
    }
    if (!text.empty()) text += ",";
    text += name + ":" + (id == kNoId ? "" : std::to_string(id)) + ":" + (perm & 4 ? "r" : "-") +
            (perm & 2 ? "w" : "-") + (perm & 1 ? "x" : "-");
  }
  return text;
}

// Entries are made in list order, so a folder has to be listed before the files in it. Setup steps
// come after the extra files and can build on them.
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
  // Last, so that whatever the steps made is handed over too, which also replaces an owner set by
  // a step. Links are neither followed nor descended into, so their targets keep their owner.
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
  // Saved first, because building the message may change errno.
  int error = errno;
  std::string text = "e2e harness child: " + what + ": " + std::strerror(error) + "\n";
  ssize_t written = write(2, text.data(), text.size());
  (void)written;  // nothing is left to report a failure to
  // Leaves without running the exit handlers or flushing the stream buffers copied from the parent
  // at the fork.
  _exit(kChildSetupFailed);
}

// open may return the target itself when that descriptor was closed; dup2 then does nothing, and
// closing it would undo the redirection.
void redirect(int target, const std::string& path, int flags) {
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) childFails("cannot open " + path);
  if (dup2(fd, target) < 0) childFails("cannot put " + path + " on " + std::to_string(target));
  if (fd != target) close(fd);
}

// In the child: never returns.
[[noreturn]] void execCase(const Case& c, const fs::path& work, const fs::path& capture,
                           int slowPipe, int stdinPipe) {
  // From here on, relative names in the arguments and in the case's redirections mean files of the
  // work folder.
  if (chdir(work.c_str()) != 0) childFails("cannot enter " + work.string());
  umask(static_cast<mode_t>(c.umaskBits));
  // Opened before the user changes, since the capture folder stays with the tests' user. Once
  // standard error is in place, childFails' message reaches runCase through it.
  redirect(1, (capture / "stdout").string(), O_WRONLY | O_CREAT | O_TRUNC);
  redirect(2, (capture / "stderr").string(), O_WRONLY | O_CREAT | O_TRUNC);
  // valgrind's log: opened while the capture folder may still be written,
  // on a descriptor far from those the program uses (valgrind moves it out
  // of the program's sight), so that a case may close standard error.
  const bool underValgrind = std::getenv("QUILLPAGE_VALGRIND") != nullptr && c.argv0 == "quillpage";
  if (underValgrind) redirect(kValgrindLog, (capture / "valgrind").string(), O_WRONLY | O_CREAT | O_TRUNC);
  if (dropsPrivileges(c)) {
    // Groups go first and the user last: after setuid the process would no longer have the right
    // to change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      childFails("cannot drop privileges");
    }
  }
  if (c.stdoutClosedPipe) {
    int ends[2];
    if (pipe(ends) != 0) childFails("cannot make a pipe");
    // With the sole reading end gone, a write to the pipe raises SIGPIPE. An ignored signal stays
    // ignored across exec, hence the reset to the default below.
    close(ends[0]);
    if (dup2(ends[1], 1) < 0) childFails("cannot put a pipe on 1");
    signal(SIGPIPE, SIG_DFL);
  }
  if (slowPipe >= 0 && dup2(slowPipe, 1) < 0) childFails("cannot put the slow pipe on 1");
  // Comes after the pipes, so a file or kClosed wins over them, and after the change of user and
  // umask, so the file is opened with the rights and mode bits of the run.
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
  if (stdinPipe >= 0) {
    if (dup2(stdinPipe, 0) < 0) childFails("cannot put a pipe on 0");
  } else if (c.stdinFixture == kClosed) {
    close(0);
  } else {
    redirect(0, c.stdinFixture == kNoInput ? "/dev/null" : c.stdinFixture, O_RDONLY);
  }
  // The signal a case sends takes its default action, even where the tests
  // run with it ignored.
  if (c.killSignal != 0) signal(c.killSignal, SIG_DFL);
  if (c.cpus > 0) {
    cpu_set_t allowed, chosen;
    CPU_ZERO(&chosen);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) childFails("cannot read the CPUs");
    // Takes the lowest allowed CPUs: with 2, 3 and 5 allowed and cpus at 2, it picks 2 and 3. If
    // fewer are allowed than asked for, it takes them all.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < c.cpus; ++cpu) {
      if (CPU_ISSET(cpu, &allowed)) {
        CPU_SET(cpu, &chosen);
        ++taken;
      }
    }
    if (sched_setaffinity(0, sizeof chosen, &chosen) != 0) childFails("cannot choose the CPUs");
  }
  if (c.fileSizeLimit > 0) {
    // The limit survives exec and covers the captured streams as well as the files the program
    // opens. A write beyond it raises SIGXFSZ, or fails with EFBIG where that signal is ignored.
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
  // The program gets just these variables and nothing else of the tests' environment; the map
  // yields one entry for a name, in sorted order.
  for (const auto& [name, value] : variables) env.push_back(name + "=" + value);
  std::vector<char*> argv{const_cast<char*>(c.argv0.c_str())};
  for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  // Taken after env is complete: growing the vector could move the strings and leave these
  // pointers dangling.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  // valgrind cannot hand on a word 0 of our choosing: such cases run bare.
  if (underValgrind) {
    // Memcheck's own findings turn into a status no case expects.
    std::string log = "--log-fd=" + std::to_string(kValgrindLog);
    std::vector<char*> wrapped{const_cast<char*>("valgrind"), const_cast<char*>("-q"),
                               const_cast<char*>("--error-exitcode=99"), log.data(),
                               const_cast<char*>(QUILLPAGE_BINARY)};
    // Skips word 0, which QUILLPAGE_BINARY replaces, and brings along the null pointer that ends
    // argv.
    wrapped.insert(wrapped.end(), argv.begin() + 1, argv.end());
    // valgrind is looked up on the PATH of this process, not on one in envp. A return from exec
    // means that it failed.
    execvpe("valgrind", wrapped.data(), envp.data());
    childFails("cannot run valgrind");
  }
  execve(QUILLPAGE_BINARY, argv.data(), envp.data());
  childFails("cannot run " QUILLPAGE_BINARY);
}

// An exit status of 3 gives 3, and death by signal 9 gives 128 + 9 = 137. A wait interrupted by a
// signal is repeated.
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
  // The flag belongs to the open pipe end, not to the descriptor, so it still holds after the
  // child puts this end on standard output. The reading end stays blocking.
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
}

// Reads until no process holds the writing end, so the caller must close its own copy first. The
// pause before a read gives the writer time to fill the pipe.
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

// A pipe for standard input, its reading end the child's: non-blocking for
// a slow pipe, so that its reads run into EAGAIN whenever it waits.
void makeStdinPipe(const Case& c, int ends[2]) {
  if (pipe(ends) != 0) throw std::runtime_error("pipe failed");
  // Otherwise the program would inherit the writing end of its own input and would not see end of
  // file when the parent closes its copy.
  fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  if (c.stdinSlowPipe) fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
}

// A write may take part of the bytes, so the loop goes on from where it stopped. The caller must
// have SIGPIPE ignored, or a run that has ended would kill the tests instead of making write fail.
void writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the run is over: what is left does not matter
    done += static_cast<size_t>(n);
  }
}

// 600 bytes go out as 256, 256 and 88, with a pause before each. The pipe is left open; the
// caller's close is what signals end of file.
void feedSlowly(int fd, const std::string& bytes) {
  constexpr size_t kPiece = 256;
  for (size_t at = 0; at < bytes.size(); at += kPiece) {
    usleep(2000);
    writeAll(fd, bytes.substr(at, kPiece));
  }
}

// A new folder or link counts too, but a change to a file that was already there does not.
bool anyNewFile(const fs::path& work, const std::set<std::string>& before) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(work, ignored)) {
    if (!before.count(entry.path().lexically_relative(work).string())) return true;
  }
  return false;
}

std::set<std::string> namesIn(const fs::path& work) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    names.insert(entry.path().lexically_relative(work).string());
  }
  return names;
}

// Sends the signal once the run has made a file (its temporary output),
// and reports whether it did before the run ended by itself.
bool signalOnceAFileShows(pid_t pid, int signal, const fs::path& work,
                          const std::set<std::string>& before) {
  constexpr int kMostWaits = 60000;  // a minute of 1 ms waits, even under valgrind
  for (int wait = 0; wait < kMostWaits; ++wait) {
    if (anyNewFile(work, before)) return kill(pid, signal) == 0;
    int raw = 0;
    // WNOWAIT looks without collecting the child, so waitFor can still get its status.
    if (waitpid(pid, &raw, WNOHANG | WNOWAIT) == pid) return false;
    usleep(1000);
  }
  // A run still going after all the waits is killed so that waitFor cannot hang; its status then
  // reads 137.
  kill(pid, SIGKILL);
  return false;
}

std::vector<std::string> attributesOf(const fs::path& path) {
  std::vector<std::string> shown;
  std::string list(65536, '\0');
  ssize_t size = llistxattr(path.c_str(), list.data(), list.size());
  // The list holds names that each end in a zero byte. For "user.a" and "user.bc" the size is 15
  // and the position goes 0, 7, 15. A failed or empty listing skips the loop.
  for (size_t at = 0; size > 0 && at < static_cast<size_t>(size);) {
    std::string name(list.data() + at);
    at += name.size() + 1;
    if (name == "security.selinux") continue;  // the system's label of every file
    std::string value(65536, '\0');
    ssize_t length = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    // An attribute that cannot be read is shown with an empty value.
    value.resize(length < 0 ? 0 : static_cast<size_t>(length));
    shown.push_back(name == kAclName ? "acl " + aclText(value) : name + "=" + value);
  }
  std::sort(shown.begin(), shown.end());
  return shown;
}

// Lists links and regular files; folders and special files are left out. A fixture is dropped when
// its name and bytes are unchanged, so a change of its mode alone does not show.
void collectFiles(const fs::path& work, const std::set<std::string>& fixtures, Outcome& o) {
  fs::path source = fs::path(QUILLPAGE_TESTS_DIR) / "fixtures";
  for (const auto& entry : fs::recursive_directory_iterator(work)) {
    std::string name = entry.path().lexically_relative(work).string();
    struct stat st;
    if (lstat(entry.path().c_str(), &st) != 0) continue;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type.
    unsigned mode = static_cast<unsigned>(st.st_mode & 07777);
    if (S_ISLNK(st.st_mode)) {
      o.files.push_back({name, "", mode, fs::read_symlink(entry.path()).string()});
      continue;
    }
    if (!S_ISREG(st.st_mode)) continue;
    std::string bytes = consumers::readBytes(entry.path());
    if (fixtures.count(name) && bytes == consumers::readBytes(source / name)) continue;
    o.files.push_back({name, bytes, mode, "", static_cast<unsigned>(st.st_nlink),
                       o.showAttributes ? attributesOf(entry.path()) : std::vector<std::string>{}});
  }
  // Directory order is unspecified, and the expected text needs a fixed one.
  std::sort(o.files.begin(), o.files.end());
}

// Folders a case made unwritable are opened again so that they can go.
void removeWorkFolder(const fs::path& work) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(work, ignored)) {
    // is_directory follows links, so without the second test the folder a link points to would get
    // its permissions changed. A folder is opened here before the iterator moves on into it.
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
  // -1 marks a pipe that was not made; execCase tests for it.
  int ends[2] = {-1, -1};
  if (c.stdoutSlowPipe) makeSlowPipe(ends);
  // A case with a signal needs the pipe as well: held open, it keeps a program that reads to the
  // end of its input from finishing before the signal.
  const bool stdinPipe = c.stdinSlowPipe || c.killSignal != 0;
  // The parent reads slow output to its end before it feeds input, so with both pipes each side
  // could wait for the other.
  if (stdinPipe && c.stdoutSlowPipe) throw std::runtime_error("case " + c.name + ": two slow pipes");
  int in[2] = {-1, -1};
  if (stdinPipe) makeStdinPipe(c, in);
  std::string fed = stdinPipe && c.stdinFixture != kNoInput ? consumers::readBytes(work / c.stdinFixture) : "";
  // Taken before the fork, so that nothing the run makes is in it.
  std::set<std::string> before = c.killSignal != 0 ? namesIn(work) : std::set<std::string>{};
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("case " + c.name + ": fork: " + std::strerror(errno));
  if (pid == 0) {
    if (ends[0] >= 0) close(ends[0]);
    execCase(c, work, capture, ends[1], in[0]);
  }
  Outcome o;
  if (c.stdoutSlowPipe) {
    // The parent's copy of the writing end would keep readSlowly from reaching end of file.
    close(ends[1]);
    o.out = readSlowly(ends[0]);
  }
  if (stdinPipe) {
    // With this copy open, writing after the run has ended would not fail, and could block on a
    // full pipe.
    close(in[0]);
    // A run that ends before it has read everything must not end the tests.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // Set after the fork, because the program would otherwise inherit the ignored signal. The
    // setting holds for the whole test process, so the previous one is put back below.
    sigaction(SIGPIPE, &ignore, &previous);
    if (c.stdinSlowPipe) {
      feedSlowly(in[1], fed);
    } else {
      writeAll(in[1], fed);
      signalOnceAFileShows(pid, c.killSignal, work, before);
    }
    // Closed after the signal step, so a case with a signal does not see the end of its input
    // earlier.
    close(in[1]);
    sigaction(SIGPIPE, &previous, nullptr);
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
  // The log exists just for runs under valgrind, and its findings become part of the error text.
  if (fs::exists(capture / "valgrind")) o.err += consumers::readBytes(capture / "valgrind");
  // The case's own inputs are not results, so they go before the files are collected. A file the
  // run has already deleted is no error here.
  for (const auto& [name, bytes] : c.extraFiles) {
    if (name.empty() || name.back() != '/') fs::remove(work / name);
  }
  // Set before collectFiles, which reads showAttributes to decide whether to gather them.
  o.showModes = c.showModes;
  o.showAttributes = c.showAttributes;
  collectFiles(work, fixtures, o);
  removeWorkFolder(work);
  fs::remove_all(capture);
  return o;
}

// "user:65534:rw-" has its colons at 4 and 10, which gives code 0x02, permissions 6 and the id,
// stored as 02 00 06 00 FE FF 00 00. Entries keep the order given, a tag other than user, group or
// mask counts as "other", and an id that is not a number makes std::stoul throw.
Step acl(std::string file, const std::string& entries) {
  std::string bytes;
  putLittle(bytes, kAclVersion, 4);
  size_t start = 0;
  while (start < entries.size()) {
    size_t end = entries.find(',', start);
    // The last entry has no comma after it; start then passes the end of the text and the loop
    // stops.
    if (end == std::string::npos) end = entries.size();
    std::string entry = entries.substr(start, end - start);
    size_t first = entry.find(':');
    size_t second = entry.find(':', first + 1);
    std::string tag = entry.substr(0, first);
    std::string id = entry.substr(first + 1, second - first - 1);
    std::string perms = entry.substr(second + 1);
    // A user or group without an id is the file's owner or group.
    uint32_t code = tag == "user"    ? (id.empty() ? 0x01 : 0x02)
                    : tag == "group" ? (id.empty() ? 0x04 : 0x08)
                    : tag == "mask"  ? 0x10
                                     : 0x20;
    putLittle(bytes, code, 2);
    putLittle(bytes, (perms.find('r') != std::string::npos ? 4 : 0) | (perms.find('w') != std::string::npos ? 2 : 0) |
                         (perms.find('x') != std::string::npos ? 1 : 0),
              2);
    putLittle(bytes, id.empty() ? kNoId : static_cast<uint32_t>(std::stoul(id)), 4);
    start = end + 1;
  }
  return attribute(std::move(file), kAclName, bytes);
}

std::string describe(const Outcome& o) {
  std::string text = "status " + std::to_string(o.status) + "\n";
  auto block = [&text](const std::string& label, const std::string& bytes) {
    text += "--- " + label + " (" + std::to_string(bytes.size()) + " bytes)\n" + bytes;
    // Marks bytes without a final newline and makes the next label start on a line of its own.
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
      // Pads to four octal digits, as in 0644; collectFiles' mask keeps the mode from needing
      // more.
      std::snprintf(octal, sizeof octal, "%04o", f.mode);
      label += ", mode " + std::string(octal);
    }
    if (o.showAttributes) label += ", links " + std::to_string(f.links);
    block(label, f.bytes);
    for (const std::string& attribute : f.attributes) text += "--- " + f.name + ": " + attribute + "\n";
  }
  return text;
}

}  // namespace e2e
