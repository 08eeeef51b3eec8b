#include "pc/stdout.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace pc {

bool flush_output(std::ostream& out, std::ostream& err, std::string_view program) {
  // A stream that failed earlier does not try again, so errno would say nothing of it.
  const bool good_so_far = out.good();
  errno = 0;
  if (out.flush()) return true;
  const int why = good_so_far ? errno : 0;
  err << program << ": cannot write the standard output";
  if (why) err << ": " << std::strerror(why);
  err << '\n';
  return false;
}

}  // namespace pc
