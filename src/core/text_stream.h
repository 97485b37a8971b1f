// The program's text for its user, apart from the document: diagnostics and
// the version line on standard error, the usage and help text on standard
// output. Not a std::ostream on purpose: a plain run then sets up neither
// the standard streams nor their locale, a large part of the cost of its
// start. A failed write is sticky: later text is dropped and the stream
// tests false, with the system's error kept.
#pragma once

#include <string>
#include <string_view>

namespace quillpage {

class TextStream {
 public:
  TextStream() = default;
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
  virtual ~TextStream() = default;

  TextStream& operator<<(std::string_view text) {
    if (error_ == 0 && !text.empty()) error_ = put(text);
    return *this;
  }
  TextStream& operator<<(char c) { return *this << std::string_view(&c, 1); }

  explicit operator bool() const { return error_ == 0; }
  int error() const { return error_; }  // errno of the failed write, else 0

 private:
  // Writes the whole text; returns 0, or the errno of the failure.
  virtual int put(std::string_view text) = 0;

  int error_ = 0;
};

// A file descriptor, written at once with every piece (as standard error
// always is): nothing waits in a buffer when the run ends.
class DescriptorTextStream final : public TextStream {
 public:
  explicit DescriptorTextStream(int fd) : fd_(fd) {}

 private:
  int put(std::string_view text) override;

  int fd_;
};

// Keeps what was written, for tests; failWith makes every later write fail.
class StringTextStream final : public TextStream {
 public:
  const std::string& str() const { return text_; }
  void failWith(int error) { failure_ = error; }

 private:
  int put(std::string_view text) override {
    if (failure_ == 0) text_.append(text);
    return failure_;
  }

  std::string text_;
  int failure_ = 0;
};

}  // namespace quillpage
