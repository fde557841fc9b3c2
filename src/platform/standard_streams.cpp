/*
 * Wraps stdout and stderr in C++ streams whose buffer keeps no characters of its own, so output
 * mixes in order with what C code prints to the same stream. Each wrapper is built on the first
 * call and shared by later ones.
 */
#include "platform/standard_streams.h"

#include <cstdio>
#include <streambuf>

namespace platform {

namespace {

// Hands every character straight to a C stream, which does the buffering.
class FileStreamBuffer : public std::streambuf {
 public:
  explicit FileStreamBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    // Called with eof there is nothing to write, and any value other than eof reports success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(
        std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

std::ostream& standard_output() {
  // Declared before the stream that points to it, so it is destroyed after it.
  static FileStreamBuffer buffer(stdout);
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& standard_error() {
  static FileStreamBuffer buffer(stderr);
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace platform
