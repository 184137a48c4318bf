// SPDX-License-Identifier: MIT
// libFuzzer target for the game's log reader: any bytes, fed whole and in two
// pieces, give the same matches, keys and place to resume at, and never
// crash; the configuration's log setting and the name rules take any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "results/GameLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Half of the inputs with blocks given up past 64 bytes, as a look of a
  // long log gives them up.
  const std::uint64_t longest = size && (data[size - 1] & 1) ? 64 : GameLog::Reader::kLongestBlock;
  GameLog::Reader whole(7, longest, true);
  whole.feed(bytes);
  const auto expected = whole.take();

  GameLog::Reader split(7, longest, true);
  const std::size_t cut = size ? data[0] % size : 0;
  split.feed(bytes.substr(0, cut));
  auto got = split.take();
  split.feed(bytes.substr(cut));
  for (auto& match : split.take()) got.push_back(std::move(match));

  if (got.size() != expected.size() || split.resumeAt() != whole.resumeAt() ||
      split.badLines() != whole.badLines())
    __builtin_trap();
  for (std::size_t i = 0; i < got.size(); ++i)
    if (got[i].key != expected[i].key || got[i].legacyKey != expected[i].legacyKey ||
        got[i].players.size() != expected[i].players.size())
      __builtin_trap();
  if (whole.resumeAt() < 7 || whole.resumeAt() > 7 + size) __builtin_trap();

  (void)GameLog::logSetting(bytes);
  const std::string plain = GameLog::plainName(bytes);
  if (plain.size() > 35) __builtin_trap();
  return 0;
}
