// A stream buffer that writes everything to two others, for text that has to reach both the
// standard output and the standard error; and whether two descriptors are one file.
#pragma once
#include <streambuf>

namespace display {

// Writes every character to both buffers, which must outlive it; unbuffered itself, so that
// each buffer's own flushing is what counts.
class TeeBuf final : public std::streambuf {
 public:
  TeeBuf(std::streambuf* a, std::streambuf* b) : a_(a), b_(b) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  std::streambuf* a_;
  std::streambuf* b_;
};

// Whether descriptors a and b are open on the same file (a terminal, or one log for both).
bool same_file(int a, int b);

}  // namespace display
