#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The files of a OneRoster bundle: a folder, or a zip archive (read through
// libzip), holding manifest.csv and the data files beside it.
namespace exchange {

// A bundle file is never read beyond this: a district's largest file is a
// tenth of it, and a zip entry that inflates past it is a zip bomb.
inline constexpr std::size_t MAX_BUNDLE_FILE = 256u << 20;

class BundleFiles {
 public:
  virtual ~BundleFiles() = default;
  virtual bool has(const std::string& name) = 0;
  // Hands the file's bytes to each in pieces, in order. False, with the
  // reason in error, when it cannot be read whole (or each answers false).
  virtual bool read(const std::string& name, const std::function<bool(std::string_view)>& each,
                    std::string& error) = 0;
};

// Opens a folder, or a file as a zip archive. Nothing, with the reason in
// error, when it cannot be opened or holds a name that climbs out of it
// ("../x", "/etc/x").
std::unique_ptr<BundleFiles> open_bundle(const std::string& path, std::string& error);

}  // namespace exchange
