// The export tool's command line as a function: main() runs it on the process's own streams,
// and the tests and the fuzzer run it on argument vectors and streams of their own.
#pragma once
#include <iosfwd>

// Runs vortaniq-export on argv[0..argc) (argv[0] is the program's name), writing what it
// shows (--help, --version, --list, --explain) to out and its messages to err, and returns the exit
// status: 0 done; 1 a figure not drawn, a file not written, or out failing; 2 a bad command
// line or an unknown figure. Files are written relative to the current directory.
int export_main(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
