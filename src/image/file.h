// Writing a file so that nothing half-written is ever seen. Where the file system allows it,
// the bytes go into an unnamed file in the target's directory (O_TMPFILE) that gets its name
// only once complete, so a run killed midway leaves nothing at all; elsewhere they go to a
// temporary file of our own beside the target, which is then renamed over it. The PNG and SVG
// writers put their bytes out through it.
//
// What a killed run can leave: a temporary file named .vortaniq-PID-N.tmp beside the target,
// complete when the run was killed between writing and renaming (with unnamed files too: an
// unnamed file is linked under such a name just before the rename over an existing file), or
// partly written where the file system has no unnamed files. The next write into that
// directory removes those of processes that are gone, once they are a minute old.
//
// Only a regular file (or a name that is not there) is replaced. A character device (a
// terminal, /dev/null, /dev/full) or a FIFO is written into as a stream, as a shell's
// redirection would: such a write is not all or nothing, and a FIFO waits for its reader.
// Anything else (a socket, a block device) is refused.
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
// - A new file is created with mode 0666 less the umask. A replaced file keeps its mode, and
//   its owner and group where we may set them (as root, or a group of ours); a set-user-ID or
//   set-group-ID bit stays only with the owner or group it goes with.
// - A file with more than one hard link is replaced under the name given only: the other names
//   keep the old bytes, since writing in place would show a half-written file under them.
// - A file that we may not write is not replaced ("Permission denied", as cp says).
// - A symbolic link is written through: the file it names (at the end of a chain of links) is
//   replaced, beside itself, and the link stays; a link to nothing creates the file it names.
// - A character device or a FIFO gets the bytes as a stream, and stays as it was; a write that
//   fails there (a full device, a reader that went away) is reported like any other.
// On failure (a missing directory, no permission, a full disk, `path` naming a directory, a
// socket or a block device) returns false with "cannot write PATH: reason" in *error (if not
// null), PATH as quote_path shows it, and leaves neither a temporary file nor any change at
// `path`.
bool write_file(const std::string& path, std::string_view bytes, std::string* error,
                Staging staging = Staging::unnamed_when_possible);

// A path as messages show it: as it is when every character in it is printable; else quoted
// as the shell reads it back, the way ls and the coreutils quote names in messages: the
// printable runs in single quotes and each control character as $'\ooo' ($'\n', $'\t' and
// the other C escapes where there is one), so that no escape sequence in a file name reaches
// the terminal. Control characters are C0, DEL, C1 (in UTF-8) and bytes that are no UTF-8.
std::string quote_path(std::string_view path);

}  // namespace image
