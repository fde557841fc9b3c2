#pragma once

namespace print {

struct PrintState {};

}  // namespace print
