// SPDX-License-Identifier: MIT
#pragma once
// Reading the game's TGA pictures: levelshots and player icons, uncompressed
// or run-length encoded, true colour, colour-mapped or grey, rows from the
// top or the bottom. The game data comes from anywhere, so a picture is
// refused before any pixel is decoded when its header states more than
// `maxSide` pixels a side.
#include <QImage>
#include <string>

// The picture (Format_RGBA8888, its pixels as stb_image decoded them), or a
// null image with the reason in `error`.
[[nodiscard]] QImage readTga(const std::string& bytes, int maxSide, std::string& error);
