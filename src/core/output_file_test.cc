#include "core/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace quillpage {
namespace {

constexpr uid_t kOther = 65534;

struct Folder {
  std::string path;
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillpage-output-XXXXXX").string();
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

}  // namespace
}  // namespace quillpage
