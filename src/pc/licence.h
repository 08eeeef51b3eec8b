// The programs' copyright and licence, in the two lines that --version prints after the
// version (VORTANIQ_VERSION, with VORTANIQ_BUGS where bugs go, comes from the build). The
// licence's full text is LICENSE, or the copyright file of the Debian package.
#pragma once

namespace pc {

inline constexpr const char* kLicenceLines =
    "Copyright (c) 2026 The vortaniq developers\n"
    "MIT licence: free to use, change and pass on, with no warranty.\n";

}  // namespace pc
