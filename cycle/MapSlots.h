// SPDX-License-Identifier: MIT
#pragma once
// The map cycle's slots: a cycle plays the maps of slots 1 to kMapSlots, each
// slot with its own page, map list and line-ups. Tables indexed by slot use
// the slot number less one.
inline constexpr int kMapSlots = 32;
