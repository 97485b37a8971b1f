#include "core/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/diagnostic.h"
#include "core/job_end.h"
#include "core/worker_thread.h"

namespace quillpage {

CommitCalls& commitCalls() {
  static CommitCalls calls{::rename, ::fdatasync};
  return calls;
}

namespace {

constexpr int kMostLinks = 40;                       // as the kernel follows them
constexpr size_t kLongestBaseInTemporaryName = 200;  // room for ".NAME.XXXXXX" within a name
constexpr size_t kCopyBlock = 256 * 1024;

// The signals that end a run by their default action; each removes the
// temporary file first. The handler sees only these plain globals.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGPIPE, SIGTERM};
constexpr size_t kEndingSignalCount = std::size(kEndingSignals);
char gTemporaryName[PATH_MAX + 1];  // empty when there is none
struct sigaction gPreviousActions[kEndingSignalCount];
bool gHandled[kEndingSignalCount];

void removeTemporaryAndEnd(int number) {
  if (gTemporaryName[0] != '\0') ::unlink(gTemporaryName);
  ::signal(number, SIG_DFL);
  ::raise(number);  // delivered when the handler returns: the usual status
}

// While a temporary file is made, renamed or copied, an ending signal
// waits, so that it finds the name registered and never a half-copied file.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kEndingSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// With the ending signals held. A signal that is ignored (nohup) stays so.
void registerTemporary(const std::string& name) {
  if (name.size() >= sizeof gTemporaryName) return;  // longer than any name the system takes
  std::memcpy(gTemporaryName, name.c_str(), name.size() + 1);
  struct sigaction action {};
  action.sa_handler = removeTemporaryAndEnd;
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    struct sigaction current {};
    gHandled[i] = sigaction(kEndingSignals[i], nullptr, &current) == 0 &&
                  current.sa_handler != SIG_IGN &&
                  sigaction(kEndingSignals[i], &action, &gPreviousActions[i]) == 0;
  }
}

// With the ending signals held.
void forgetTemporary() {
  gTemporaryName[0] = '\0';
  for (size_t i = 0; i < kEndingSignalCount; ++i) {
    if (gHandled[i]) sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
    gHandled[i] = false;
  }
}

// The descriptor that a name such as /dev/stdout or /proc/self/fd/3 stands
// for, else -1. Such a name is written through, never resolved to the file
// behind it and replaced: that would lose what the descriptor's owner
// wrote before and after, or make a file named after a deleted one.
int descriptorNamed(std::string_view path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    if (!path.starts_with(folder)) continue;
    std::string_view digits = path.substr(folder.size());
    // The kernel's own spelling: no sign, no leading zero.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int fd = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return -1;
      fd = fd * 10 + (c - '0');
    }
    return fd;
  }
  return -1;
}

// The kernel's rule for links in shared folders (fs.protected_symlinks),
// kept whatever the system's setting: in a sticky world-writable folder a
// link is followed only when it belongs to the user or to the folder's
// owner, so that nobody can plant one that makes this run replace a file
// of the user's elsewhere.
bool mayFollow(const std::string& link, const struct stat& linkStatus) {
  size_t slash = link.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : link.substr(0, slash);
  struct stat status;
  if (::stat(folder.c_str(), &status) != 0) return true;  // the link was just found in it
  constexpr mode_t kShared = S_ISVTX | S_IWOTH;
  if (!S_ISDIR(status.st_mode) || (status.st_mode & kShared) != kShared) return true;
  return linkStatus.st_uid == ::geteuid() || linkStatus.st_uid == status.st_uid;
}

struct Resolved {
  std::string path;     // the file a chain of links ends at
  int descriptor = -1;  // or the descriptor the chain names
};

// Follows a chain of symbolic links, a relative target taken from the
// link's folder. A chain that does not end is left for open to report.
Resolved resolve(const std::string& name, const std::string& programName) {
  std::string path = name;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    if (int fd = descriptorNamed(path); fd >= 0) return {path, fd};
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
    if (!mayFollow(path, link)) {
      throw JobEnd{
          1, diagnostic(programName, name + ": symbolic link in a shared folder not followed")};
    }
    // Some file systems report a size of 0 for their links.
    std::string target(std::max<size_t>(static_cast<size_t>(link.st_size), PATH_MAX) + 1, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
    target.resize(static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    path = std::move(target);
  }
  return {path};
}

// ".NAME.XXXXXX" in the folder of path, for mkstemp.
std::string temporaryNameBeside(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  std::string base = path.substr(baseStart, kLongestBaseInTemporaryName);
  return path.substr(0, baseStart) + "." + base + ".XXXXXX";
}

mode_t currentUmask() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A descriptor of 0, 1 or 2 (one of them was closed) would be taken for a
// standard stream: standard input could read the document being written,
// messages could land in it.
int aboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  int error = errno;
  ::close(fd);
  errno = error;
  return moved;
}

// The name, ": " and the system's text, also for an empty name.
[[noreturn]] void failToOpen(const std::string& name, int error) {
  throw JobEnd{1, name + ": " + std::strerror(error) + "\n"};
}

// The replacement takes the old file's owner and permission bits. False
// (errno set) when they cannot be given to it.
bool takeOverOwnerAndMode(int fd, const struct stat& old) {
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// The names of fd's extended attributes; false when they cannot be listed.
bool attributeNames(int fd, std::vector<std::string>& names) {
  std::vector<char> list;
  for (;;) {
    ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;  // a file system without them: none
    list.resize(static_cast<size_t>(size));
    ssize_t got = size == 0 ? 0 : ::flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // one was added meanwhile
    if (got < 0) return false;
    for (size_t at = 0; at < static_cast<size_t>(got);) {
      names.emplace_back(list.data() + at);
      at += names.back().size() + 1;
    }
    return true;
  }
}

bool attributeValue(int fd, const std::string& name, std::string& value) {
  for (;;) {
    ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    ssize_t got = size == 0 ? 0 : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
    if (got < 0) return false;
    value.resize(static_cast<size_t>(got));
    return true;
  }
}

// The replacement gets the old file's extended attributes, its ACL among
// them, and loses any the old one lacks (a folder's default ACL). False
// when one cannot be given or taken away.
bool takeOverAttributes(int from, int to) {
  std::vector<std::string> names;
  std::vector<std::string> given;
  if (!attributeNames(from, names) || !attributeNames(to, given)) return false;
  for (const std::string& name : names) {
    std::string value;
    std::string present;
    if (!attributeValue(from, name, value)) return false;
    if (attributeValue(to, name, present) && present == value) continue;
    if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  for (const std::string& name : given) {
    if (std::find(names.begin(), names.end(), name) == names.end() &&
        ::fremovexattr(to, name.c_str()) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

OutputFile::OutputFile(Way way, int fd, bool ownsFd, const std::string& displayName,
                       const std::string& programName)
    : way_(way),
      fd_(fd),
      ownsFd_(ownsFd),
      sink_(fd, displayName, programName, false),
      displayName_(displayName),
      programName_(programName) {
  chooseWriting();
}

OutputFile::~OutputFile() {
  removeTemporary();
  closeQuietly();
}

std::unique_ptr<OutputFile> OutputFile::standardOutput(const std::string& programName) {
  return std::unique_ptr<OutputFile>(
      new OutputFile(Way::stream, STDOUT_FILENO, false, "stdout", programName));
}

std::unique_ptr<OutputFile> OutputFile::open(const std::string& name,
                                             const std::string& programName) {
  // No file can have the empty name; the run must not format every input
  // only to find that out at the rename.
  if (name.empty()) failToOpen(name, ENOENT);
  Resolved target = resolve(name, programName);
  if (target.descriptor >= 0) {
    int flags = ::fcntl(target.descriptor, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) failToOpen(name, EBADF);
    return std::unique_ptr<OutputFile>(
        new OutputFile(Way::stream, target.descriptor, false, name, programName));
  }
  const std::string& path = target.path;
  struct stat old;
  bool exists = ::stat(path.c_str(), &old) == 0;
  bool replaceable = exists ? S_ISREG(old.st_mode) : errno == ENOENT;
  if (!replaceable) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || (fd = aboveStandardStreams(fd)) < 0) failToOpen(name, errno);
    return std::unique_ptr<OutputFile>(new OutputFile(Way::stream, fd, true, name, programName));
  }
  int targetFd = -1;
  if (exists) {
    // Only a file that may be written is replaced: the open that would
    // write it in place decides, and its refusal is the message. It stays
    // open to copy the document over it, should that be the way.
    targetFd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (targetFd < 0 || (targetFd = aboveStandardStreams(targetFd)) < 0) failToOpen(name, errno);
    if (::fstat(targetFd, &old) != 0) {
      int error = errno;
      ::close(targetFd);
      failToOpen(name, error);
    }
  }
  std::string temporary = temporaryNameBeside(path);
  int fd = -1;
  {
    EndingSignalsHeld held;
    fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0 && (fd = aboveStandardStreams(fd)) < 0) {
      int error = errno;
      ::unlink(temporary.c_str());
      if (targetFd >= 0) ::close(targetFd);
      failToOpen(name, error);
    }
    if (fd >= 0) registerTemporary(temporary);
  }
  if (fd < 0) {
    // No file can be made beside it: the document is written in place, and
    // the file is cut to its length at the end, so that it stays as it was
    // until the first bytes reach it.
    bool created = false;
    if (targetFd < 0) {
      targetFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (targetFd < 0 || (targetFd = aboveStandardStreams(targetFd)) < 0) failToOpen(name, errno);
      created = true;
    }
    auto output = std::unique_ptr<OutputFile>(
        new OutputFile(Way::inPlace, targetFd, true, name, programName));
    output->createdTarget_ = created;
    output->target_ = path;
    return output;
  }
  // From here on the output's destructor removes the temporary file.
  auto output =
      std::unique_ptr<OutputFile>(new OutputFile(Way::replace, fd, true, name, programName));
  output->temporary_ = temporary;
  output->target_ = path;
  output->targetFd_ = targetFd;
  if (!exists) {
    if (::fchmod(fd, 0666 & ~currentUmask()) != 0) failToOpen(name, errno);
    return output;
  }
  // A file of several links, or whose owner or attributes a new file
  // cannot take, keeps its inode: the finished document is copied over it.
  if (old.st_nlink > 1) {
    output->way_ = Way::copyOver;
  } else if (!takeOverOwnerAndMode(fd, old)) {
    if (errno != EPERM) failToOpen(name, errno);
    output->way_ = Way::copyOver;
  } else if (!takeOverAttributes(targetFd, fd)) {
    output->way_ = Way::copyOver;
  }
  return output;
}

void OutputFile::finish() {
  sink_.flush();
  switch (way_) {
    case Way::stream:
      if (ownsFd_) closeChecked(fd_);
      return;
    case Way::inPlace:
      cutToLength();
      closeChecked(fd_);
      return;
    case Way::copyOver:
      copyOverTarget();
      return;
    case Way::replace:
      break;
  }
  // The data reaches the disk before the name does: after a crash the file
  // is the old document or the new one, never an empty one.
  if (commitCalls().fdatasync(fd_) != 0) fail(errno);
  {
    EndingSignalsHeld held;
    if (commitCalls().rename(temporary_.c_str(), target_.c_str()) == 0) {
      temporary_.clear();
      forgetTemporary();
    } else if ((errno == EBUSY || errno == EXDEV) && targetFd_ >= 0) {
      // A target that cannot be renamed over (a bind-mounted file) is
      // written in place.
      copyOverTarget();
      return;
    } else {
      fail(errno);
    }
  }
  closeChecked(fd_);
  closeChecked(targetFd_);
}

// The finished document, in the temporary file, goes over the target in
// place, which keeps its links, owner, ACL and attributes. The ending
// signals wait meanwhile, so that none leaves it half-copied.
void OutputFile::copyOverTarget() {
  EndingSignalsHeld held;
  // The copy reads through the descriptor; the name can go now.
  if (::unlink(temporary_.c_str()) != 0) fail(errno);
  temporary_.clear();
  forgetTemporary();
  // Cut first: the old blocks are free for the new ones on a full disk.
  if (::ftruncate(targetFd_, 0) != 0) fail(errno);
  std::vector<char> block(kCopyBlock);
  off_t at = 0;
  for (;;) {
    ssize_t n = ::pread(fd_, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(errno);
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t written =
          ::pwrite(targetFd_, block.data() + done, static_cast<size_t>(n - done), at + done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) fail(written < 0 ? errno : EIO);
      done += written;
    }
    at += n;
  }
  if (commitCalls().fdatasync(targetFd_) != 0) fail(errno);
  closeChecked(targetFd_);
  closeChecked(fd_);
}

bool OutputFile::nothingWritten() const { return ::lseek(fd_, 0, SEEK_CUR) == 0; }

// A file written in place over an old one ends where the document ends.
void OutputFile::cutToLength() {
  off_t end = ::lseek(fd_, 0, SEEK_CUR);
  if (end < 0 || ::ftruncate(fd_, end) != 0) fail(errno);
}

void OutputFile::abandon() {
  switch (way_) {
    case Way::replace:
    case Way::copyOver:
      removeTemporary();
      closeQuietly();
      return;
    case Way::inPlace:
      settleQuietly();
      if (nothingWritten()) {
        keepOld();
        return;
      }
      try {
        sink_.flush();  // what was written before the end is kept
      } catch (const JobEnd&) {
        cutToLength();
        throw;
      }
      cutToLength();
      closeChecked(fd_);
      return;
    case Way::stream:
      sink_.flush();
      if (ownsFd_) closeChecked(fd_);
      return;
  }
}

void OutputFile::keepOld() {
  switch (way_) {
    case Way::stream:
      finish();
      return;
    case Way::inPlace:
      sink_.settleWriting();  // the offset then tells what reached the file
      if (!nothingWritten()) {
        finish();
        return;
      }
      if (createdTarget_) ::unlink(target_.c_str());
      closeQuietly();
      return;
    case Way::replace:
    case Way::copyOver:
      removeTemporary();
      closeQuietly();
      return;
  }
}

void OutputFile::removeTemporary() {
  if (temporary_.empty()) return;
  EndingSignalsHeld held;
  ::unlink(temporary_.c_str());
  temporary_.clear();
  forgetTemporary();
}

// After a failure, or on the way out: the error that matters was reported.
void OutputFile::closeQuietly() {
  settleQuietly();
  if (ownsFd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (targetFd_ >= 0) ::close(targetFd_);
  targetFd_ = -1;
}

// After a failure: no thread may write to the descriptor once it is
// closed; a failed write meanwhile adds nothing to what ends the run.
void OutputFile::settleQuietly() {
  try {
    sink_.settleWriting();
  } catch (const JobEnd&) {
  }
}

// A thread writes the blocks of a file while the next ones are formatted,
// where there is a second CPU to do it. Not those of a stream: a device
// such as /dev/null takes its bytes at once, and into a pipe a thread
// measured slower than writing in turn (three threads then wake each
// other at every block).
void OutputFile::chooseWriting() {
  if (way_ != Way::stream && usableCpus() > 1) {
    sink_.writeBeside(way_ == Way::replace || way_ == Way::copyOver);
  }
}

void OutputFile::closeChecked(int& fd) {
  if (fd < 0) return;
  int closing = fd;
  fd = -1;
  if (::close(closing) != 0) fail(errno);
}

void OutputFile::fail(int error) {
  throw JobEnd{1, diagnostic(programName_, displayName_ + ": " + std::strerror(error))};
}

}  // namespace quillpage
