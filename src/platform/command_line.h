#pragma once
#include <string>
#include <string_view>

#include "platform/printer_destination.h"

namespace platform {

// Sets --paper or --printer-charset (name) from its value; answers why the
// value cannot be used, or nothing.
std::string apply_printer_style_option(std::string_view name, std::string_view value,
                                       PrinterStyle& style);

// Whether the files of a data directory are only read or also written.
enum class DirectoryUse { read, write };

// Empty when the program can use the directory for its files; otherwise why
// it cannot, with the system's reason.
std::string data_directory_problem(const std::string& directory,
                                   DirectoryUse use = DirectoryUse::write);

}  // namespace platform
