#pragma once
// Where the tests find the built programs, and the PATH that finds them
// before any other.

#include <string>

namespace dask_test {

// The folder of the built programs, and each program in it.
inline const std::string kBin = DASK_BIN_DIR;
inline const std::string kBrowser = kBin + "/daskview";
inline const std::string kViewer = kBin + "/SB";
inline const std::string kShot = kBin + "/daskview-shot";
// A PATH that finds the built programs first, then the system's tools.
inline const std::string kPath = kBin + ":/usr/bin:/bin";

}  // namespace dask_test
