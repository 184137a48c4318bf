// SPDX-License-Identifier: MIT
#pragma once
// The program's one pseudo-random generator: seeded once from the clock when
// the main window is built, yielding 0..32767.
#include <cstdint>
#include <optional>

namespace TRandom {
void seed(std::uint32_t value);
// Seeds with the current time in seconds, or with the fixed seed a test set.
void seedFromClock();
// The next value, 0..32767.
int next();
// Tests make the draws repeatable; std::nullopt goes back to the clock.
void setFixedSeed(std::optional<std::uint32_t> value);
}  // namespace TRandom
