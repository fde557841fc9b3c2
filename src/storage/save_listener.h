#pragma once
#include <string>
#include <vector>

namespace storage {

// Told of the files of the data directory a save of the program wrote,
// once they are on disk (the sync's commits). Must return at once: it is
// called on the key path.
class SaveListener {
 public:
  virtual ~SaveListener() = default;
  virtual void saved(const std::vector<std::string>& files) = 0;
};

}  // namespace storage
