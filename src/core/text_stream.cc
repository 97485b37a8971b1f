/*
 * Hands a text to the descriptor in as many writes as it takes, and returns the first errno other
 * than EINTR.
 */
#include "core/text_stream.h"

#include <unistd.h>

#include <cerrno>

namespace quillpage {

int DescriptorTextStream::put(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // nothing taken: trying again would not end
    p += n;
    left -= static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace quillpage
