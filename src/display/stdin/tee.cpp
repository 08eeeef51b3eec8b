/*
 * Duplicates a character stream into two buffers and reports success only when both accept it.
 * Each operation calls both buffers before looking at either result, so a failure of the first
 * does not keep the text from the second.
 */
#include "display/stdin/tee.h"

#include <sys/stat.h>

namespace display {

TeeBuf::int_type TeeBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const int_type ra = a_->sputc(traits_type::to_char_type(c));
  const int_type rb = b_->sputc(traits_type::to_char_type(c));
  return traits_type::eq_int_type(ra, traits_type::eof()) ||
                 traits_type::eq_int_type(rb, traits_type::eof())
             ? traits_type::eof()
             : c;
}

std::streamsize TeeBuf::xsputn(const char* s, std::streamsize n) {
  const std::streamsize na = a_->sputn(s, n), nb = b_->sputn(s, n);
  return na < nb ? na : nb;
}

int TeeBuf::sync() {
  const int ra = a_->pubsync(), rb = b_->pubsync();
  return ra == 0 && rb == 0 ? 0 : -1;
}

bool same_file(int a, int b) {
  struct stat sa {
  }, sb{};
  // Device and inode together identify a file; a descriptor that fstat rejects matches nothing.
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace display
