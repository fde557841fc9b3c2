#include "cli/oneroster_command.h"

namespace cli {

std::unique_ptr<exchange::BundleFiles> open_bundle_or_say(const std::string& path,
                                                          std::ostream& err) {
  std::string error;
  std::unique_ptr<exchange::BundleFiles> files = exchange::open_bundle(path, error);
  if (!files) err << "korva: " << error << "\n";
  return files;
}

}  // namespace cli
