#pragma once
#include <string>
#include <string_view>

// The build's identity. BUILD_VERSION is the fixed stamp the home screen's (hidden) build line
// and the debug menu show; Version() and SourceRevision() are this program's own, made at build
// time (cmake/DodaRevision.cmake), for --version and the debug menu.
struct BuildValues {
  // Short source revision, build date and build time.
  static constexpr std::string_view BUILD_VERSION = "444f9ea8_10/09/2025_14:17:57";
  static constexpr std::string_view BUILD_DATE = "10/09/2025_14:17:57";

  // The package's version ("0.1").
  static std::string_view Version();
  // The short commit the program was built from, or "unknown" (a build from a tarball).
  static std::string_view SourceRevision();
  // "0.1 (commit 5bdd8a3d1f2e)": what --version and the debug menu say of this program.
  static std::string VersionLine() {
    return std::string(Version()) + " (commit " + std::string(SourceRevision()) + ")";
  }
};
