#include "core/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/job_end.h"

namespace quillpage {
namespace {

constexpr uid_t kOther = 65534;

struct Folder {
  std::string path;
  Folder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillpage-output-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string file(const std::string& name, const std::string& bytes) const {
    std::string at = path + "/" + name;
    std::ofstream(at) << bytes;
    return at;
  }
};

std::string read(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

void writeDocument(const std::string& path) {
  std::unique_ptr<OutputFile> output = OutputFile::open(path, "qp");
  output->sink().write("new\n");
  output->finish();
}

// A replacement is a new file: it takes over the old one's owner and group
// along with its mode.
TEST(OutputFile, ReplacementKeepsOwnerAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file away";
  Folder folder;
  std::string path = folder.file("r.ps", "old\n");
  ASSERT_EQ(::chown(path.c_str(), kOther, kOther), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ino_t before = statOf(path).st_ino;
  writeDocument(path);
  struct stat after = statOf(path);
  EXPECT_EQ(read(path), "new\n");
  EXPECT_NE(after.st_ino, before);
  EXPECT_EQ(after.st_uid, kOther);
  EXPECT_EQ(after.st_gid, kOther);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// A user who may write another user's file, but not give a file away, gets
// it written in place rather than taken over.
TEST(OutputFile, FileOfAnotherOwnerIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  Folder folder;
  ASSERT_EQ(::chmod(folder.path.c_str(), 0777), 0);
  std::string path = folder.file("r.ps", "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  ino_t before = statOf(path).st_ino;
  pid_t child = fork();
  if (child == 0) {
    if (setgid(kOther) != 0 || setuid(kOther) != 0) _exit(2);
    writeDocument(path);
    _exit(0);
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
  struct stat after = statOf(path);
  EXPECT_EQ(read(path), "new\n");
  EXPECT_EQ(after.st_ino, before);
  EXPECT_EQ(after.st_uid, 0u);
}

// The commit calls a test puts in place, and what they saw: each call with
// the inode of the file it was given.
struct Watched {
  static inline std::vector<std::string> calls;
  static inline int renameError = 0;  // 0: the real rename
  static inline int syncError = 0;    // 0: the real fdatasync

  static std::string inodeOf(const struct stat& st) { return std::to_string(st.st_ino); }
  static int rename(const char* from, const char* to) {
    struct stat st {};
    ::stat(from, &st);
    calls.push_back("rename " + inodeOf(st));
    if (renameError == 0) return ::rename(from, to);
    errno = renameError;
    return -1;
  }
  static int fdatasync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    calls.push_back("sync " + inodeOf(st));
    if (syncError == 0) return ::fdatasync(fd);
    errno = syncError;
    return -1;
  }
};

class CommitCallsWatched : public testing::Test {
 protected:
  void SetUp() override {
    Watched::calls.clear();
    Watched::renameError = 0;
    Watched::syncError = 0;
    saved_ = commitCalls();
    commitCalls() = {Watched::rename, Watched::fdatasync};
  }
  void TearDown() override { commitCalls() = saved_; }

 private:
  CommitCalls saved_{};
};

std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The data of the replacement reaches the disk before its name does.
TEST_F(CommitCallsWatched, ReplacementIsSyncedBeforeItIsRenamed) {
  Folder folder;
  std::string path = folder.file("r.ps", "old\n");
  writeDocument(path);
  std::string replacement = Watched::inodeOf(statOf(path));
  EXPECT_EQ(Watched::calls,
            (std::vector<std::string>{"sync " + replacement, "rename " + replacement}));
  EXPECT_EQ(read(path), "new\n");
}

// A file of two links is written over in place, and synced there.
TEST_F(CommitCallsWatched, CopyInPlaceIsSynced) {
  Folder folder;
  std::string path = folder.file("r.ps", "old\n");
  ASSERT_EQ(::link(path.c_str(), (folder.path + "/h.ps").c_str()), 0);
  std::string inode = Watched::inodeOf(statOf(path));
  writeDocument(path);
  EXPECT_EQ(Watched::calls, (std::vector<std::string>{"sync " + inode}));
  EXPECT_EQ(read(folder.path + "/h.ps"), "new\n");
  EXPECT_EQ(namesIn(folder.path), (std::vector<std::string>{"h.ps", "r.ps"}));
}

// A rename refused as for a bind-mounted file becomes a copy in place, over
// an old file longer than the document.
TEST_F(CommitCallsWatched, RefusedRenameCopiesInPlace) {
  for (int error : {EBUSY, EXDEV}) {
    Folder folder;
    std::string path = folder.file("r.ps", std::string(10000, 'o'));
    ino_t before = statOf(path).st_ino;
    Watched::calls.clear();
    Watched::renameError = error;
    writeDocument(path);
    EXPECT_EQ(statOf(path).st_ino, before) << error;
    EXPECT_EQ(read(path), "new\n") << error;
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"r.ps"}) << error;
    ASSERT_EQ(Watched::calls.size(), 3u) << error;
    EXPECT_EQ(Watched::calls.back(), "sync " + std::to_string(before)) << error;
  }
}

// A failed sync or rename is the run's failure; the old file stays whole.
TEST_F(CommitCallsWatched, FailedCommitKeepsOld) {
  struct {
    int syncError;
    int renameError;
    std::string message;
  } cases[] = {
      {EIO, 0, "Input/output error"},
      {0, EACCES, "Permission denied"},
  };
  for (const auto& c : cases) {
    Folder folder;
    std::string path = folder.file("r.ps", "old\n");
    Watched::syncError = c.syncError;
    Watched::renameError = c.renameError;
    std::unique_ptr<OutputFile> output = OutputFile::open(path, "qp");
    output->sink().write("new\n");
    try {
      output->finish();
      ADD_FAILURE() << c.message << ": finished";
    } catch (const JobEnd& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.diagnostic, "qp: " + path + ": " + c.message + "\n");
    }
    output->abandon();
    EXPECT_EQ(read(path), "old\n") << c.message;
    EXPECT_EQ(namesIn(folder.path), std::vector<std::string>{"r.ps"}) << c.message;
  }
}

// An ACL in the kernel's form: version 2, then tag, permissions and id.
std::string aclBytes(std::vector<std::array<uint32_t, 3>> entries) {
  std::string bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i));
  };
  put(2, 4);
  for (const auto& [tag, perm, id] : entries) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  }
  return bytes;
}

// The replacement has the old file's attributes and no others: not the
// default ACL its folder would give a new file.
TEST(OutputFile, ReplacementHasTheOldAttributesOnly) {
  Folder folder;
  std::string path = folder.file("r.ps", "old\n");
  const std::string origin = "scanner";
  ASSERT_EQ(::setxattr(path.c_str(), "user.origin", origin.data(), origin.size(), 0), 0);
  constexpr uint32_t kNone = 0xFFFFFFFF;
  std::string defaultAcl = aclBytes(
      {{0x01, 6, kNone}, {0x02, 6, kOther}, {0x04, 4, kNone}, {0x10, 6, kNone}, {0x20, 4, kNone}});
  if (::setxattr(folder.path.c_str(), "system.posix_acl_default", defaultAcl.data(),
                 defaultAcl.size(), 0) != 0) {
    GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
  }
  ino_t before = statOf(path).st_ino;
  writeDocument(path);
  EXPECT_NE(statOf(path).st_ino, before);
  char value[64];
  ssize_t length = ::getxattr(path.c_str(), "user.origin", value, sizeof value);
  EXPECT_EQ(std::string(value, length < 0 ? 0 : static_cast<size_t>(length)), origin);
  EXPECT_LT(::getxattr(path.c_str(), "system.posix_acl_access", value, sizeof value), 0);
}

}  // namespace
}  // namespace quillpage
