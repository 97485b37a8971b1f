// Where the document goes, and how it gets there. A regular file (or a name
// that does not exist yet) is replaced only by a complete document: the
// document is written beside it under a temporary name and renamed over it
// once its last byte is written and the file closed; any failure removes
// the temporary file and leaves the old one as it was. Devices, FIFOs and
// standard output are written directly, and so is a file that cannot be
// replaced that way (no file can be made beside it, or its owner cannot be
// kept).
#pragma once

#include <memory>
#include <string>

#include "core/output_sink.h"

namespace quillpage {

class OutputFile {
 public:
  static std::unique_ptr<OutputFile> standardOutput(const std::string& programName);
  // The named file or device; a symbolic link is followed, so its target is
  // replaced and the link stays. Throws JobEnd (status 1, "name: text")
  // when it cannot be opened.
  static std::unique_ptr<OutputFile> open(const std::string& name, const std::string& programName);

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes a temporary file that is still there.
  ~OutputFile();

  OutputSink& sink() { return sink_; }

  // Closes the output; a replacement then takes the place of its target.
  // Throws JobEnd on failure; a replaced file is then as it was.
  void finish();

  // After a failure: a replacement's temporary file is removed; a direct
  // output is closed with what was written. Throws JobEnd when that close
  // fails.
  void abandon();

 private:
  OutputFile(int fd, const std::string& displayName, const std::string& programName, bool ownsFd,
             std::string temporary = "", std::string target = "");

  OutputSink sink_;
  std::string displayName_;
  std::string programName_;
  std::string temporary_;  // empty for a direct output, and once renamed or removed
  std::string target_;     // the file the temporary one replaces
};

}  // namespace quillpage
