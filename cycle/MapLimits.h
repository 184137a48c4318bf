// SPDX-License-Identifier: MIT
#pragma once
// A map's own limits: the fraglimit, timelimit and capturelimit of that map
// alone. A limit without a value of its own is the Options page's.
#include <optional>

// The range of every limit, on the Options page and on each map page.
inline constexpr int kLimitMinimum = 0;
inline constexpr int kLimitMaximum = 100;

struct MapLimits {
  std::optional<int> frag, time, capture;
  bool any() const { return frag || time || capture; }
  bool operator==(const MapLimits&) const = default;
};
