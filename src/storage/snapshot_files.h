#pragma once
#include <string>
#include <vector>

namespace storage {

// The files of the data directory that a snapshot holds and a restore puts
// back. A file kept beside a class file (its grading options, and whatever
// else a class gains) belongs in class_files, so that it is backed up and
// restored with its class.

// The files of the whole disk: the class directory, the disk equivalents and
// the sync conflicts not yet decided.
std::vector<std::string> disk_files();
// The files of class n: its class file first, then the files kept beside it.
std::vector<std::string> class_files(int class_number);
// Every file a snapshot holds: the disk's, then each class's.
std::vector<std::string> snapshot_files();

}  // namespace storage
