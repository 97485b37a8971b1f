#include <unistd.h>

#include <csignal>

#include "cli/driver.h"
#include "core/environment.h"
#include "core/text_stream.h"

extern char** environ;

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG like any other
  // failed write: reported, and a half-written replacement removed.
  std::signal(SIGXFSZ, SIG_IGN);
  quillpage::Environment env;
  env.process = environ;
  quillpage::DescriptorTextStream out(STDOUT_FILENO), err(STDERR_FILENO);
  return quillpage::run(argc, argv, env, out, err);
}
