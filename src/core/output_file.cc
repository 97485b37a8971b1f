#include "core/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/diagnostic.h"
#include "core/job_end.h"

namespace quillpage {

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows them
constexpr size_t kLongestBaseInTemporaryName = 200;  // room for ".NAME.XXXXXX" within a name

// The file a chain of symbolic links ends at, a relative target taken from
// the link's folder; the path itself when it is no link. A chain that does
// not end is left for open to report.
std::string followLinks(std::string path) {
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    // Some file systems report a size of 0 for their links.
    std::string target(std::max<size_t>(static_cast<size_t>(link.st_size), PATH_MAX) + 1, '\0');
    ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return path;
    target.resize(static_cast<size_t>(length));
    size_t slash = path.rfind('/');
    if (target[0] != '/' && slash != std::string::npos) target.insert(0, path, 0, slash + 1);
    path = std::move(target);
  }
  return path;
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

[[noreturn]] void failToOpen(const std::string& name, int error) {
  throw JobEnd{1, systemErrorText(name, error)};
}

// The new file takes the old one's owner and permission bits, or the bits
// a new file gets. False (errno set) when they cannot be given to it.
bool takeOverAttributes(int fd, bool exists, const struct stat& old) {
  if (!exists) return ::fchmod(fd, 0666 & ~currentUmask()) == 0;
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

OutputFile::OutputFile(int fd, const std::string& displayName, const std::string& programName,
                       bool ownsFd, std::string temporary, std::string target)
    : sink_(fd, displayName, programName, ownsFd),
      displayName_(displayName),
      programName_(programName),
      temporary_(std::move(temporary)),
      target_(std::move(target)) {}

OutputFile::~OutputFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

std::unique_ptr<OutputFile> OutputFile::standardOutput(const std::string& programName) {
  return std::unique_ptr<OutputFile>(new OutputFile(STDOUT_FILENO, "stdout", programName, false));
}

std::unique_ptr<OutputFile> OutputFile::open(const std::string& name, const std::string& programName) {
  std::string target = followLinks(name);
  struct stat old;
  bool exists = ::stat(target.c_str(), &old) == 0;
  bool replaceable = exists ? S_ISREG(old.st_mode) : errno == ENOENT;
  if (replaceable && exists) {
    // Only a file that may be written is replaced: the open that would
    // write it in place decides, and its refusal is the message.
    int probe = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (probe < 0) failToOpen(name, errno);
    ::close(probe);
  }
  if (replaceable) {
    std::string temporary = temporaryNameBeside(target);
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd >= 0) {
      if (takeOverAttributes(fd, exists, old)) {
        fd = aboveStandardStreams(fd);
        if (fd < 0) {
          int error = errno;
          ::unlink(temporary.c_str());
          failToOpen(name, error);
        }
        return std::unique_ptr<OutputFile>(
            new OutputFile(fd, name, programName, true, std::move(temporary), std::move(target)));
      }
      int error = errno;
      ::close(fd);
      ::unlink(temporary.c_str());
      if (error != EPERM) failToOpen(name, error);
    }
    // No file can be made beside it, or it cannot keep its owner: the
    // document is written in place.
  }
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || (fd = aboveStandardStreams(fd)) < 0) failToOpen(name, errno);
  return std::unique_ptr<OutputFile>(new OutputFile(fd, name, programName, true));
}

void OutputFile::finish() {
  sink_.close();
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    throw JobEnd{1, diagnostic(programName_, displayName_ + ": " + std::strerror(errno))};
  }
  temporary_.clear();
}

void OutputFile::abandon() {
  if (temporary_.empty()) {
    sink_.close();  // what was written before the end is kept
    return;
  }
  ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace quillpage
