#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "undo/tracked_state.h"

namespace undo {

// The runs of bytes where an image and the state now differ, packed as a
// step keeps them (see Step::bytes), with offsets in the image. Runs
// closer than a range's own overhead are kept as one. Outside the spans
// they are the same.
std::string diff_images(const std::vector<std::uint8_t>& before, const StateView& after,
                        const storage::PartSpans& spans);
// The spans of each part that packed ranges change.
storage::PartSpans spans_of(std::string_view packed);
// Where the packed ranges lie.
std::vector<ByteRange> ranges_of(std::string_view packed);
// Put the old bytes (or, with to_new, the new ones) of every range into
// the image.
void apply_ranges(std::string_view packed, std::vector<std::uint8_t>& image, bool to_new);

}  // namespace undo
