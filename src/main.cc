#include <unistd.h>

#include <csignal>

#include "cli/driver.h"
#include "core/text_stream.h"

extern char** environ;

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG like any other
  // failed write: reported, and a half-written replacement removed.
  std::signal(SIGXFSZ, SIG_IGN);
  quillpage::Environment env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    size_t equals = text.find('=');
    if (equals != std::string_view::npos) {
      env.variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
  }
  quillpage::DescriptorTextStream out(STDOUT_FILENO), err(STDERR_FILENO);
  return quillpage::run(argc, argv, env, out, err);
}
