// A scratch folder for the benchmarks that write files, of its own under the system's temporary
// folder and removed with everything in it afterwards; its path is empty when it could not be
// made.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace bench {

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vq-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  // The path of the file `name` in it.
  std::string file(const char* name) const { return (path / name).string(); }
};

}  // namespace bench
