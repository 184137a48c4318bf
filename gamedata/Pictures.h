#pragma once
// The catalogue's pictures from the game's: map levelshots and player icons
// become the JPEG previews and portraits beside the catalogue.
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

#include "gamedata/GameCatalogue.h"
#include "platform/SafeFile.h"

class GameFiles;

namespace Import {

// ---- Pictures -------------------------------------------------------------------------

struct Picture {
  QByteArray jpeg;
  std::string error;  // why the picture cannot be used; empty when jpeg holds it
};
// A TGA picture (uncompressed or run-length encoded) becomes a JPEG of quality 90
// at its own size (transparent parts black, as the game draws them over its
// dark screens). A JPEG that the program's own loader reads is kept byte for
// byte. Pictures past the loader's bounds and damaged ones are refused.
Picture convertPicture(const std::string& bytes, bool tga);

// Writes the levelshot of each map into maps/<map>.jpg and each bot model's
// three portraits into players/<model>_<skin>.jpg, players/<model>_red.jpg and
// players/<model>_blue.jpg under `home` (the catalogue's folder, ending in a
// separator). A picture already there is kept unless replacePictures; a dry
// run writes nothing and prints what it would write. Folders made and pictures
// written get the owner (the catalogue's).
struct PicturesDone {
  int written = 0;  // or would be, in a dry run
  int skipped = 0;
  bool failed = false;  // a picture or its folder could not be written
};
PicturesDone writePictures(GameFiles& files, const Found& found, const QString& home, bool dryRun,
                           bool replacePictures, const std::optional<FileOwner>& owner,
                           Output& out);

}  // namespace Import
