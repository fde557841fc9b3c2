#pragma once
#include <string>
#include <vector>

#include "exchange/bundle_export.h"

namespace exchange {

// Writes a bundle: a path ending in ".zip" as one zip archive (built by
// libzip), anything else as a folder of CSV files (made when missing). Each
// file is written whole and safely (a temporary file renamed over the old
// one) and readable by its owner only. Empty, or why it failed.
std::string write_bundle(const std::string& path, const std::vector<BundleFile>& files);

}  // namespace exchange
