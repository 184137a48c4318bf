#pragma once
// Reading the game's TGA pictures: levelshots and player icons, uncompressed
// or run-length encoded, true colour, colour-mapped or grey, rows from the
// top or the bottom. The game data comes from anywhere, so a picture is
// refused before any pixel is decoded when it is larger than the program's
// own picture bounds.
#include <QImage>
#include <string>

// The picture, or a null image with the reason in `error`.
QImage readTga(const std::string& bytes, std::string& error);
