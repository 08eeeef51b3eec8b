// vortaniq-export's command line on any argument vector (the input's bytes cut at NUL bytes),
// run in a scratch directory of its own under $TMPDIR that is emptied after every run. What
// must hold: the status is 0, 1 or 2; a failure says why and a usage error shows the usage;
// a success prints nothing on standard error and shows or writes something, and what shows
// text fails when the text cannot be written; and no temporary file is ever left. Inputs with
// absolute paths or ".." are skipped, so nothing is written outside the scratch directory, and
// so are animations that take minutes by right (every figure, or a scaled or slow drawing, as
// a GIF), so that an input that takes long means a fault.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli.h"

namespace fs = std::filesystem;

namespace {

fs::path scratch;
int home = -1;  // the directory the fuzzer runs in, which its own files are relative to
// The file writer's temporary files.
const std::regex kTemporary(R"(\.vortaniq-[0-9]+-[0-9]+\.tmp)");

// An output that takes nothing, as a full disk.
struct Full : std::streambuf {
  int overflow(int) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

[[noreturn]] void broken(const char* what, const std::string& err) {
  std::fprintf(stderr, "vortaniq-export: %s\n--- its standard error:\n%s", what, err.c_str());
  std::abort();
}

void remove_scratch() {
  std::error_code ec;
  if (!scratch.empty()) fs::remove_all(scratch, ec);
}

// An argument that could name a place outside the scratch directory.
bool leaves_scratch(std::string_view a) {
  if (a.find("..") != std::string_view::npos) return true;
  if (a.starts_with("/") || a.starts_with("~")) return true;
  const auto eq = a.find('=');
  return eq != std::string_view::npos && a.substr(eq + 1).starts_with("/");
}

// An animation that takes long by right: a GIF of every figure, scaled, or drawn slowly.
bool long_by_right(const std::vector<std::string>& args) {
  bool gif = false, more = false;
  for (const std::string& arg : args) {
    std::string a = arg;  // extensions are read in either case
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    gif = gif || a.ends_with(".gif") || a == "gif" || a == "--format=gif";
    more = more || arg == "--all" || arg.starts_with("--all=") || arg == "--scale" ||
           arg.starts_with("--scale=") || arg == "slow" || arg == "--speed=slow";
  }
  return gif && more;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* tmp = std::getenv("TMPDIR");
  std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/vortaniq-fuzz-XXXXXX";
  home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home < 0 || !mkdtemp(tmpl.data())) {
    std::perror("export_cli: no scratch directory");
    std::exit(1);
  }
  scratch = tmpl;
  std::atexit(remove_scratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 512) return -1;
  std::vector<std::string> args = {"vortaniq-export"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && args.size() <= 12) {
    const auto nul = rest.find('\0');
    args.emplace_back(rest.substr(0, nul));
    rest = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
  }
  if (!rest.empty()) return -1;
  for (const std::string& a : args)
    if (leaves_scratch(a)) return -1;
  if (long_by_right(args)) return -1;
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);

  std::ostringstream out, err;
  if (chdir(scratch.c_str()) != 0) std::abort();
  const int status = export_main(static_cast<int>(args.size()), argv.data(), out, err);
  if (fchdir(home) != 0) std::abort();

  bool wrote = false;
  for (const auto& e : fs::recursive_directory_iterator(scratch)) {
    wrote = true;
    if (e.is_regular_file() && std::regex_match(e.path().filename().string(), kTemporary))
      broken("a temporary file was left", err.str());
  }
  if (status < 0 || status > 2) broken("an exit status other than 0, 1 and 2", err.str());
  if (status == 0 && !err.str().empty()) broken("a success with a message", err.str());
  if (status == 0 && out.str().empty() && !wrote) broken("a success that did nothing", err.str());
  if (status != 0 && !err.str().starts_with("vortaniq-export: "))
    broken("a failure without its reason", err.str());
  if (status == 2 && err.str().find("usage: vortaniq-export") == std::string::npos &&
      err.str().find("unknown figure") == std::string::npos)
    broken("a usage error without the usage or the figures", err.str());

  if (status == 0 && !out.str().empty()) {
    Full full;
    std::ostream nowhere(&full);
    std::ostringstream why;
    if (chdir(scratch.c_str()) != 0) std::abort();
    const int again = export_main(static_cast<int>(args.size()), argv.data(), nowhere, why);
    if (fchdir(home) != 0) std::abort();
    if (again != 1 || why.str().find("cannot write the standard output") == std::string::npos)
      broken("text that could not be written was a success", why.str());
  }

  for (const auto& e : fs::directory_iterator(scratch)) fs::remove_all(e.path());
  return 0;
}
