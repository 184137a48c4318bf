// SPDX-License-Identifier: MIT
#pragma once
// The catalogue's pictures from the game's: map levelshots and player icons
// become the JPEG previews and portraits beside the catalogue.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/GameCatalogue.h"
#include "platform/SafeFile.h"

class GameFiles;

namespace Import {

// ---- Pictures -------------------------------------------------------------------------

// The bounds of the game's pictures. A picture file larger than
// kMaxPictureFileBytes is refused unread, and one whose header states more
// than kMaxPictureSide pixels a side is refused before its pixels are decoded:
// together they keep one picture's work within a few tens of MiB. The
// catalogue's pictures are written at most kMaxWrittenSide pixels a side.
inline constexpr std::uint64_t kMaxPictureFileBytes = 20 * 1024 * 1024;
inline constexpr int kMaxPictureSide = 2048;
inline constexpr int kMaxWrittenSide = 512;

// The picture formats the engine's renderer loads, in the order it tries them
// for a picture named without its extension (and after the named one fails).
enum class PictureFormat { Tga, Jpg, Jpeg, Png };

struct Picture {
  QByteArray jpeg;
  std::string error;  // why the picture cannot be used; empty when jpeg holds it
};
// A game picture becomes a JPEG of at most kMaxWrittenSide pixels a side: a
// larger one is scaled down smoothly with its aspect kept. TGA (uncompressed
// or run-length encoded) and PNG pictures are written as JPEG of quality 90,
// their transparent parts black, as the game draws them over its dark
// screens. A JPEG that fits and that the program's own loader reads is kept
// byte for byte. Pictures past the bounds above and damaged ones are refused.
Picture convertPicture(const std::string& bytes, PictureFormat format);

// Writes the levelshot of each map into maps/<map>.jpg and each bot model's
// three portraits into players/<model>_<skin>.jpg, players/<model>_red.jpg and
// players/<model>_blue.jpg under `home` (the catalogue's folder, ending in a
// separator). A picture already there is kept unless replacePictures; a dry
// run writes nothing and prints what it would write. Folders made and pictures
// written get the owner (the catalogue's).
//
// As the game's renderer and menus find them: a levelshot is the first of
// levelshots/<map>.tga, .jpg, .jpeg and .png that can be read; a portrait is
// the first readable of models/players/<model>/icon_<skin> in the same order,
// and a skin without one takes the model's icon_default.
//
// A picture the game has no usable file for is drawn instead: the name on a
// neutral ground, as the sample catalogue's pictures are, with one line
// saying so. Before writing, the temporary files of an earlier run that was
// killed (this writer's own naming, "<picture>.tmp-<pid>-<n>", older than
// `runStart`) are removed. When `files` is cancelled, the run stops and the
// pictures it wrote new are removed again.
struct PicturesDone {
  int written = 0;  // or would be, in a dry run; placeholders included
  int skipped = 0;
  int refused = 0;       // pictures without a usable game file
  int placeholders = 0;  // drawn for them (or would be)
  bool failed = false;   // a picture or its folder could not be written
  bool cancelled = false;
  // The pictures written where there was none, for a run cancelled after
  // them to take away.
  std::vector<QString> made;
};
PicturesDone writePictures(GameFiles& files, const Found& found, const QString& home, bool dryRun,
                           bool replacePictures, const std::optional<FileOwner>& owner,
                           Output& out, qint64 runStart = 0);
// Takes away the pictures a run wrote where there was none (`made`).
void removeMadePictures(const std::vector<QString>& made);

// The placeholder of a picture: `caption` in white on a neutral grey, as a
// JPEG of w x h pixels.
QByteArray placeholderPicture(const std::string& caption, int w, int h);

// Removes the temporary files that replaceFileUnsynced leaves when killed
// ("<name>.tmp-<pid>-<n>") in `folder`, last changed before `before` (ms
// since the epoch). Returns how many it removed.
int removeStaleTemporaries(const QString& folder, qint64 before);

}  // namespace Import
