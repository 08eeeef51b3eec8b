// The standard output of a program that prints text (--help, --version, a list): what was
// written counts only once it is out, so a full disk or a closed pipe that the last flush
// finds is a failure, told the same way by both programs. It only flushes and tells; the
// status it leads to is the caller's.
#pragma once
#include <iosfwd>
#include <string_view>

namespace pc {

// Flushes out and returns whether everything written to it is out. When it is not (this
// flush failed, or an earlier write did), writes "PROGRAM: cannot write the standard output"
// and a newline to err, with the system's reason when this flush found one (": No space left
// on device").
bool flush_output(std::ostream& out, std::ostream& err, std::string_view program);

}  // namespace pc
