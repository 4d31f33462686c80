// The rows, sorted by hash, searched by halving: a call's lookup costs a few comparisons.
#include "recorder/output_arguments.h"

#include <algorithm>
#include <iterator>

namespace rec {

namespace {

constexpr OutputArguments rows[] = {
#include "recorder/output_arguments_rows.h"
};

}  // namespace

const OutputArguments* outputArgumentsOf(std::uint64_t hash) {
  const auto at = std::lower_bound(std::begin(rows), std::end(rows), hash,
                                   [](const OutputArguments& row, std::uint64_t h) { return row.hash < h; });
  return at != std::end(rows) && at->hash == hash ? at : nullptr;
}

}  // namespace rec
