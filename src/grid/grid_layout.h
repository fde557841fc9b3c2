#pragma once

namespace grid {

enum class LayoutKind { normal, compressed };

}  // namespace grid
