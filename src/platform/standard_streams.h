#pragma once
#include <ostream>

namespace platform {

// C++ streams over the C standard output and error, made on first use.
// <iostream>'s std::cout and std::cerr would make every start of the
// program set up the C++ streams (about 0.6 MB more resident memory), which
// the screen program never writes to.
std::ostream& standard_output();
std::ostream& standard_error();

}  // namespace platform
