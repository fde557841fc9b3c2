#pragma once

namespace utilities {

struct UtilitiesState {};

}  // namespace utilities
