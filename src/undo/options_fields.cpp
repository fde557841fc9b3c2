// The current class's grading options as a byte image for undo, and what a
// change of them is. The image is packed field by field, so that no padding
// byte of the value type ever looks like a change.
#include <cstring>

#include "app.h"
#include "averaging/class_options_state.h"
#include "averaging/grading_options.h"
#include "grid/class_opening.h"
#include "storage/little_endian.h"
#include "storage/options_file.h"
#include "undo/field_text.h"
#include "undo/tracked_state.h"

namespace undo {

namespace {

using averaging::GradingOptions;

constexpr std::size_t NAME_SIZE = averaging::CATEGORY_NAME_LENGTH + 1;
constexpr std::size_t CATEGORY_SIZE = NAME_SIZE + sizeof(Le16);
constexpr std::size_t HEAD_SIZE = 3;  // blank rule, N, number of categories
constexpr std::size_t ASSIGNMENTS_SIZE = storage::MAX_ASSIGNMENTS + 1;
// The rounding, the days before blanks are missing, the withdrawn slots.
constexpr std::size_t TAIL_SIZE = 1 + sizeof(Le16) + sizeof(std::uint64_t);

void pack_tail(const GradingOptions& options, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(options.round);
  Le16 days;
  days.set(options.missing_after);
  std::memcpy(out + 1, &days, sizeof days);
  for (std::size_t i = 0; i < sizeof options.withdrawn; ++i) {
    out[1 + sizeof days + i] = static_cast<std::uint8_t>(options.withdrawn >> (8 * i));
  }
}

void unpack_tail(const std::uint8_t* in, GradingOptions& options) {
  options.round = static_cast<averaging::RoundRule>(in[0]);
  Le16 days;
  std::memcpy(&days, in + 1, sizeof days);
  options.missing_after = days.get();
  options.withdrawn = 0;
  for (std::size_t i = 0; i < sizeof options.withdrawn; ++i) {
    options.withdrawn |= std::uint64_t{in[1 + sizeof days + i]} << (8 * i);
  }
}

void pack(const GradingOptions& options, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(options.blanks);
  out[1] = static_cast<std::uint8_t>(options.drop_lowest);
  out[2] = static_cast<std::uint8_t>(options.category_count);
  std::uint8_t* at = out + HEAD_SIZE;
  for (const averaging::Category& category : options.categories) {
    std::memcpy(at, category.name, NAME_SIZE);
    Le16 weight;
    weight.set(category.weight);
    std::memcpy(at + NAME_SIZE, &weight, sizeof weight);
    at += CATEGORY_SIZE;
  }
  std::memcpy(at, options.category_of, ASSIGNMENTS_SIZE);
  pack_tail(options, at + ASSIGNMENTS_SIZE);
}

GradingOptions unpack(const std::uint8_t* in) {
  GradingOptions options;
  options.blanks = static_cast<averaging::BlankRule>(in[0]);
  options.drop_lowest = static_cast<std::int8_t>(in[1]);
  options.category_count = static_cast<std::int8_t>(in[2]);
  const std::uint8_t* at = in + HEAD_SIZE;
  for (averaging::Category& category : options.categories) {
    std::memcpy(category.name, at, NAME_SIZE);
    Le16 weight;
    std::memcpy(&weight, at + NAME_SIZE, sizeof weight);
    category.weight = weight.get();
    at += CATEGORY_SIZE;
  }
  std::memcpy(options.category_of, at, ASSIGNMENTS_SIZE);
  unpack_tail(at + ASSIGNMENTS_SIZE, options);
  return options;
}

// The options file's lines after its version line, on one line.
std::string one_line(const GradingOptions& options) {
  const std::string text = averaging::options_text(options);
  std::string line;
  std::size_t start = text.find('\n');
  while (start != std::string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    if (!line.empty()) line += "; ";
    line += text.substr(start + 1, end - start - 1);
    start = end;
  }
  return line;
}

}  // namespace

const std::size_t OPTIONS_IMAGE_SIZE =
    HEAD_SIZE + CATEGORY_SIZE * averaging::MAX_CATEGORIES + ASSIGNMENTS_SIZE + TAIL_SIZE;

void read_options(const App& app, std::uint8_t* out) {
  pack(app.class_options.options, out);
}

void write_options(App& app, const std::uint8_t* in, storage::Span) {
  // Written at once, as every change of the options is.
  const GradingOptions options = unpack(in);
  if (!(options == app.class_options.options)) grid::set_class_options(app, options);
}

void describe_options(const PartImages& images, std::span<const ByteRange>,
                      std::vector<Change>& out) {
  const GradingOptions before = unpack(images.before);
  const GradingOptions after = unpack(images.after);
  Change change = make_change("", "grading options", one_line(before), one_line(after), "");
  // The message line has room for the options' marks only.
  const auto mark = [](const GradingOptions& options) {
    const std::string text = averaging::options_mark(options);
    return text.empty() ? std::string("NONE") : text;
  };
  change.brief = change_brief("OPTIONS", mark(before), mark(after));
  out.push_back(std::move(change));
}

}  // namespace undo
