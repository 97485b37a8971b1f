// Where the document goes, and how it gets there. A regular file (or a name
// that does not exist yet) is replaced only by a complete document: the
// document is written beside it under a temporary name, its data synced,
// and renamed over it once its last byte is written; any failure, or a
// signal that ends the run, removes the temporary file and leaves the old
// one as it was. The replacement takes the old file's owner, permission
// bits and extended attributes (its ACL among them). Where the old file
// cannot be replaced by another (it has more than one link, an attribute
// or its owner cannot be given to a new file, the rename is refused as for
// a bind-mounted file), the finished document is copied over it in place.
// Devices, FIFOs, standard output and names of open descriptors
// (/dev/stdout, /dev/fd/N) are written directly, and so is a file beside
// which no file can be made. With a second CPU, a file's blocks are written
// by a thread while the next ones are formatted (OutputSink::writeBeside);
// it is done before any descriptor is looked at or closed.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "core/output_sink.h"

namespace quillpage {

// The calls that commit a document to the disk; a test puts its own to
// make one fail or to watch their order.
struct CommitCalls {
  int (*rename)(const char* from, const char* to);
  int (*fdatasync)(int fd);
};
CommitCalls& commitCalls();

class OutputFile {
 public:
  static std::unique_ptr<OutputFile> standardOutput(const std::string& programName);
  // The named file or device. A symbolic link is followed, so its target is
  // replaced and the link stays, except a link in a sticky world-writable
  // folder that belongs neither to the user nor to the folder's owner. A
  // name of an open descriptor is that descriptor. Throws JobEnd (status 1)
  // when it cannot be opened.
  static std::unique_ptr<OutputFile> open(const std::string& name, const std::string& programName);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes a temporary file that is still there.
  ~OutputFile();

  OutputSink& sink() { return sink_; }

  // Closes the output; a replacement then takes the place of its target.
  // Throws JobEnd on failure; a replaced file is then as it was, unless the
  // failure came while the document was copied over it in place.
  void finish();

  // After a failure: a replacement's temporary file is removed; a direct
  // output is closed with what was written (a file written in place that
  // nothing reached yet stays as it was). Throws JobEnd when that close
  // fails.
  void abandon();

  // When the run made nothing worth keeping: a file stays as it was (a new
  // one is not left behind); a stream gets the document as finish gives it.
  void keepOld();

 private:
  enum class Way {
    stream,    // written as it goes: standard output, a descriptor, a device
    replace,   // a temporary file renamed over the target
    copyOver,  // a temporary file copied over the target in place
    inPlace,   // written over the target as it goes, cut to length at the end
  };

  OutputFile(Way way, int fd, bool ownsFd, const std::string& displayName,
             const std::string& programName);

  void copyOverTarget();
  bool nothingWritten() const;
  void cutToLength();
  void closeQuietly();
  void settleQuietly();
  void chooseWriting();
  void removeTemporary();
  void closeChecked(int& fd);
  [[noreturn]] void fail(int error);

  Way way_;
  int fd_;
  bool ownsFd_;
  OutputSink sink_;
  std::string displayName_;
  std::string programName_;
  std::string temporary_;       // while a temporary file is there
  std::string target_;          // the file the temporary one replaces
  int targetFd_ = -1;           // the target, open for writing, when it exists
  bool createdTarget_ = false;  // inPlace: the run made the file
};

}  // namespace quillpage
