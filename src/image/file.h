// Writing a file so that nothing half-written is ever seen. Where the file system allows it,
// the bytes go into an unnamed file in the target's directory (O_TMPFILE) that gets its name
// only once complete, so a run killed midway leaves nothing at all; elsewhere they go to a
// temporary file of our own beside the target, which is then renamed over it. The PNG and SVG
// writers put their bytes out through it.
#pragma once
#include <string>
#include <string_view>

namespace image {

// How the bytes are staged before the file takes its name. The default is what programs use;
// the tests try both.
enum class Staging {
  unnamed_when_possible,  // an unnamed file where the file system has them, else a named one
  named_temporary,        // always a temporary file of our own beside the target
};

// Writes `bytes` as the file `path`, replacing a file that is there.
// - A new file is created with mode 0666 less the umask; a replaced file keeps its mode.
// - A file that we may not write is not replaced ("Permission denied", as cp says).
// - A symbolic link is written through: the file it names (at the end of a chain of links) is
//   replaced, beside itself, and the link stays; a link to nothing creates the file it names.
// On failure (a missing directory, no permission, a full disk, `path` naming a directory)
// returns false with "cannot write PATH: reason" in *error (if not null) and leaves neither a
// temporary file nor any change at `path`.
bool write_file(const std::string& path, std::string_view bytes, std::string* error,
                Staging staging = Staging::unnamed_when_possible);

}  // namespace image
