// SPDX-License-Identifier: MIT
#include "editing/Random.h"

#include <ctime>

namespace TRandom {
namespace {
std::uint32_t state = 0;
std::optional<std::uint32_t> fixedSeed;
}  // namespace

void seed(std::uint32_t value) { state = value; }

void seedFromClock() {
  seed(fixedSeed ? *fixedSeed : static_cast<std::uint32_t>(std::time(nullptr)));
}

int next() {
  // A linear congruential generator; the high bits of the state are the
  // well-mixed ones, so the value is taken from the top 15 bits.
  state = state * 134775813u + 1u;
  return static_cast<int>(state >> 17);
}

void setFixedSeed(std::optional<std::uint32_t> value) { fixedSeed = value; }
}  // namespace TRandom
