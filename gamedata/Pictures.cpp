#include "gamedata/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <optional>
#include <set>

#include "editing/JpegLoader.h"
#include "gamedata/GameFiles.h"
#include "gamedata/TgaPicture.h"
#include "platform/SafeFile.h"

namespace Import {
namespace {

struct PictureJob {
  std::string target;  // relative to the catalogue's folder: "maps/x.jpg"
  std::string what;    // "levelshot for map x", for messages
  std::string path;    // in the game, without extension
};

// Where a picture comes from: the TGA wins over the JPEG wherever each is,
// as the engine's picture loader tries them in that order.
struct Candidate {
  const GameFiles::Source* source;
  bool tga;
};

std::vector<Candidate> candidates(const GameFiles& files, const std::string& stem) {
  std::vector<Candidate> out;
  if (const GameFiles::Source* s = files.find(stem + ".tga")) out.push_back({s, true});
  if (const GameFiles::Source* s = files.find(stem + ".jpg")) out.push_back({s, false});
  return out;
}

QString pathOf(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

// Writes the whole file in one step (see replaceFile). Returns the reason on
// failure.
std::string writeWhole(const QString& path, const QByteArray& bytes,
                       const std::optional<FileOwner>& owner) {
  return replaceFile(path, bytes, std::nullopt, owner).toStdString();
}

}  // namespace

Picture convertPicture(const std::string& bytes, bool tga) {
  Picture picture;
  const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  if (!tga) {
    // Decoding at the smallest scale still reads every byte of picture data,
    // so damage and the loader's bounds show, at little cost.
    const Jpeg::Result result = Jpeg::decode(data, QSize(1, 1));
    if (!result.ok())
      picture.error = result.error.toStdString();
    else
      picture.jpeg = QByteArray(bytes.data(), qsizetype(bytes.size()));
    return picture;
  }
  const QImage image = readTga(bytes, picture.error);
  if (image.isNull()) return picture;
  // Premultiplied pixels are the picture laid over black.
  const QImage flat = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                          .convertToFormat(QImage::Format_RGB32);
  QBuffer out(&picture.jpeg);
  out.open(QIODevice::WriteOnly);
  if (!flat.save(&out, "JPG", 90)) {
    picture.jpeg.clear();
    picture.error = "cannot encode the picture as JPEG";
  }
  return picture;
}

PicturesDone writePictures(GameFiles& files, const Found& found, const QString& home, bool dryRun,
                           bool replacePictures, const std::optional<FileOwner>& owner,
                           Output& out) {
  PicturesDone outcome;
  // The pictures: each map's levelshot, and each bot model's three portraits.
  std::vector<PictureJob> jobs;
  std::set<std::string> targets;
  for (const Map& map : found.maps) {
    const std::string target = "maps/" + map.name + ".jpg";
    if (targets.insert(target).second)
      jobs.push_back({target, "levelshot for map \"" + shown(map.name) + "\"",
                      "levelshots/" + gamePath(map.name)});
  }
  for (const Bot& bot : found.bots) {
    const std::size_t slash = bot.gameModel.find('/');
    const std::string model = bot.gameModel.substr(0, slash);
    const std::string skin =
        slash == std::string::npos ? "default" : bot.gameModel.substr(slash + 1);
    const std::string icons = "models/players/" + gamePath(model) + "/icon_";
    const std::pair<std::string, std::string> portraits[] = {
        {model + "_" + skin, skin}, {model + "_red", "red"}, {model + "_blue", "blue"}};
    for (const auto& [name, variant] : portraits) {
      const std::string target = "players/" + name + ".jpg";
      if (targets.insert(target).second)
        jobs.push_back({target,
                        "icon " + shown(variant) + " of model " + shown(model) + " for bot \"" +
                            shown(bot.name) + "\"",
                        icons + gamePath(variant)});
    }
  }

  // Read archive by archive, in the order of their members.
  struct Planned {
    const PictureJob* job;
    std::vector<Candidate> from;
  };
  std::vector<Planned> planned;
  for (const PictureJob& job : jobs) {
    if (!replacePictures && QFileInfo::exists(home + pathOf(job.target))) continue;
    std::vector<Candidate> from = candidates(files, job.path);
    if (from.empty()) {
      out.problem(shown(job.target) + ": skipped, the game has no " + job.what + " (" +
                  shown(job.path) + ".tga or .jpg)");
      ++outcome.skipped;
      continue;
    }
    planned.push_back({&job, std::move(from)});
  }
  std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
    const GameFiles::Source& x = *a.from.front().source;
    const GameFiles::Source& y = *b.from.front().source;
    return std::make_pair(x.archive, x.member) < std::make_pair(y.archive, y.member);
  });

  std::string bytes, error;
  std::set<QString> madeFolders;
  int done = 0;
  for (const Planned& p : planned) {
    out.progress("Converting pictures (" + std::to_string(++done) + " of " +
                 std::to_string(planned.size()) + ")");
    Picture picture;
    for (const Candidate& c : p.from) {
      if (!files.read(*c.source, bytes, error)) {
        out.problem(files.describe(*c.source) + ": cannot read (" + error + "); skipped");
        ++outcome.skipped;
        continue;
      }
      picture = convertPicture(bytes, c.tga);
      if (picture.error.empty()) break;
      out.problem(files.describe(*c.source) + ": " + picture.error + "; skipped");
      ++outcome.skipped;
    }
    if (picture.jpeg.isEmpty()) continue;
    if (dryRun) {
      out.print("would write " + p.job->target);
      ++outcome.written;
      continue;
    }
    const QString path = home + pathOf(p.job->target);
    const QString folder = QFileInfo(path).absolutePath();
    if (!madeFolders.count(folder) && makeFolders(folder, owner)) madeFolders.insert(folder);
    if (!madeFolders.count(folder)) {
      out.problem(QFile::encodeName(path).toStdString() + ": cannot make its folder");
      outcome.failed = true;
      continue;
    }
    const std::string why = writeWhole(path, picture.jpeg, owner);
    if (!why.empty()) {
      out.problem(QFile::encodeName(path).toStdString() + ": cannot write (" + why + ")");
      outcome.failed = true;
      continue;
    }
    ++outcome.written;
  }
  out.progress(std::string());

  return outcome;
}

}  // namespace Import
