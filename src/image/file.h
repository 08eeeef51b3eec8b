// Writing a file so that nothing half-written is ever seen: the bytes go to a temporary file
// of our own in the target's directory (so the rename stays on one file system), which is
// then renamed over the target. The PNG and SVG writers put their bytes out through it.
#pragma once
#include <string>
#include <string_view>

namespace image {

// Writes `bytes` as the file `path`, created with mode 0666 less the umask, replacing a file
// that is there. On failure (a missing directory, no permission, a full disk, `path` naming a
// directory) returns false with "cannot write PATH: reason" in *error (if not null) and leaves
// neither the temporary file nor any change at `path`.
bool write_file(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace image
