// SPDX-License-Identifier: MIT
#include "gamedata/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QDateTime>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "pictures/JpegLoader.h"
#include "gamedata/GameFiles.h"
#include "pictures/TgaPicture.h"
#include "platform/SafeFile.h"

namespace Import {
namespace {

struct PictureJob {
  std::string target;  // relative to the catalogue's folder: "maps/x.jpg"
  std::string what;    // "levelshot for map x", for messages
  // In the game, without extension, in the order they are tried: a portrait's
  // own icon, then the model's icon_default.
  std::vector<std::string> paths;
};

constexpr std::pair<PictureFormat, const char*> kFormats[] = {{PictureFormat::Tga, ".tga"},
                                                              {PictureFormat::Jpg, ".jpg"},
                                                              {PictureFormat::Jpeg, ".jpeg"},
                                                              {PictureFormat::Png, ".png"}};

// Where a picture comes from, in the engine's order: each path in every
// format the renderer loads, TGA first, wherever each file is.
struct Candidate {
  const GameFiles::Source* source;
  PictureFormat format;
};

std::vector<Candidate> candidates(const GameFiles& files, const std::vector<std::string>& paths) {
  std::vector<Candidate> out;
  for (const std::string& path : paths)
    for (const auto& [format, extension] : kFormats)
      if (const GameFiles::Source* s = files.find(path + extension)) out.push_back({s, format});
  return out;
}

QString pathOf(const std::string& bytes) { return QFile::decodeName(bytes.c_str()); }

// Writes the whole file in one step; the pictures are made durable together
// once all are written. Returns the reason on failure.
std::string writeWhole(const QString& path, const QByteArray& bytes,
                       const std::optional<FileOwner>& owner) {
  return replaceFileUnsynced(path, bytes, owner).toStdString();
}

std::string fileTooLarge(std::uint64_t bytes) {
  return "picture file too large: " + std::to_string(bytes) + " bytes (at most " +
         std::to_string(kMaxPictureFileBytes >> 20) + " MiB)";
}

std::string tooLarge(QSize size) {
  return "picture too large: " + std::to_string(size.width()) + " x " +
         std::to_string(size.height()) + " pixels (at most " + std::to_string(kMaxPictureSide) +
         " a side)";
}

// A TGA as stb_image decodes it (RGBA) laid over black, in place.
QImage tgaOverBlack(const std::string& bytes, std::string& error) {
  QImage image = readTga(bytes, kMaxPictureSide, error);
  if (image.isNull()) return image;
  for (int y = 0; y < image.height(); ++y) {
    uchar* p = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x, p += 4) {
      const unsigned a = p[3];
      if (a == 255) continue;
      for (int c = 0; c < 3; ++c) p[c] = uchar((p[c] * a + 127) / 255);
      p[3] = 255;
    }
  }
  image.reinterpretAsFormat(QImage::Format_RGBX8888);
  return image;
}

// Why a PNG's chunks do not hold together, or empty: the signature, then
// chunks that each fit in the file, the header first and the end last. Qt's
// reader would refuse such a file too, but libpng then prints its complaint
// on standard error, a line that names no file.
std::string pngDamage(const QByteArray& data) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!data.startsWith(QByteArray::fromRawData(kSignature, 8))) return "not a PNG file";
  qsizetype at = 8;
  for (bool first = true;; first = false) {
    if (data.size() - at < 12) return "the data ends too soon";
    const quint32 length = qFromBigEndian<quint32>(data.constData() + at);
    const QByteArray type = data.mid(at + 4, 4);
    if (first && type != "IHDR") return "it does not start with its header";
    if (length > quint32(data.size() - at - 12)) return "the data ends too soon";
    at += 12 + qsizetype(length);
    if (type == "IEND") return std::string();
  }
}

// A PNG through Qt's own reader, its size checked before its pixels are
// decoded; premultiplied where it has alpha (in place where Qt can), so that
// scaling needs no further copy.
QImage readPng(const QByteArray& data, std::string& error) {
  const auto refuse = [&](const std::string& why) {
    error = "damaged or unsupported PNG (" + why + ")";
    return QImage();
  };
  if (const std::string why = pngDamage(data); !why.empty()) return refuse(why);
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  const QSize size = reader.canRead() ? reader.size() : QSize();
  if (!size.isValid()) return refuse(reader.errorString().toStdString());
  if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
    error = tooLarge(size);
    return QImage();
  }
  QImage image;
  if (!reader.read(&image) || image.size() != size)
    return refuse(reader.errorString().toStdString());
  const bool wide = image.depth() > 32;
  if (image.hasAlphaChannel())
    image.convertTo(wide ? QImage::Format_RGBA64_Premultiplied
                         : QImage::Format_ARGB32_Premultiplied);
  else
    image.convertTo(wide ? QImage::Format_RGBX64 : QImage::Format_RGB32);
  return image;
}


// A 5 x 7 font of what names hold (printable ASCII; letters drawn in capitals),
// so that a placeholder needs no font from the system and can be drawn on any
// thread and in the command-line tool. One row a byte, the leftmost pixel in
// bit 4; anything else is drawn as a hollow box.
struct Glyph {
  char c;
  unsigned char rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}}, {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'\'', {0x0C, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}}, {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
};
constexpr unsigned char kUnknownGlyph[7] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};

const unsigned char* glyphOf(char c) {
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return g.rows;
  return kUnknownGlyph;
}

}  // namespace

QByteArray placeholderPicture(const std::string& caption, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(112, 112, 112));
  // Characters of 6 x 9 cells, in as few lines as fit, as large as they fit.
  const int margin = 6;
  const int perLine = std::max(1, (w - 2 * margin) / 6);
  const int count = std::max<int>(1, int(caption.size()));
  const int lines = (count + perLine - 1) / perLine;
  const int longest = std::min(count, perLine);
  const int scale = std::max(1, std::min((w - 2 * margin) / (6 * longest),
                                         (h - 2 * margin) / (9 * lines)));
  const int top = (h - lines * 9 * scale + 2 * scale) / 2;
  const QRgb white = qRgb(255, 255, 255);
  for (int line = 0; line < lines; ++line) {
    const int first = line * perLine;
    const int n = std::min(perLine, count - first);
    const int left = (w - n * 6 * scale + scale) / 2;
    for (int i = 0; i < n && std::size_t(first + i) < caption.size(); ++i) {
      const unsigned char* rows = glyphOf(caption[std::size_t(first + i)]);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
          if (!(rows[y] & (0x10 >> x))) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              const int px = left + (i * 6 + x) * scale + dx;
              const int py = top + (line * 9 + y) * scale + dy;
              if (px >= 0 && px < w && py >= 0 && py < h) image.setPixel(px, py, white);
            }
        }
    }
  }
  QByteArray jpeg;
  QBuffer out(&jpeg);
  out.open(QIODevice::WriteOnly);
  image.save(&out, "JPG", 90);
  return jpeg;
}

int removeStaleTemporaries(const QString& folder, qint64 before) {
  static const QRegularExpression own(QStringLiteral("\\.tmp-[0-9]+-[0-9]+$"));
  int removed = 0;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
  for (const QFileInfo& entry : entries) {
    if (!own.match(entry.fileName()).hasMatch()) continue;
    if (entry.lastModified().toMSecsSinceEpoch() >= before) continue;
    if (QFile::remove(entry.filePath())) ++removed;
  }
  return removed;
}


Picture convertPicture(const std::string& bytes, PictureFormat format) {
  Picture picture;
  if (bytes.size() > kMaxPictureFileBytes) {
    picture.error = fileTooLarge(bytes.size());
    return picture;
  }
  const QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  const QSize box(kMaxWrittenSide, kMaxWrittenSide);
  QImage image;
  QSize size;  // the picture's own size
  switch (format) {
    case PictureFormat::Jpg:
    case PictureFormat::Jpeg: {
      Jpeg::Limits limits;
      limits.maxSide = kMaxPictureSide;
      limits.maxPixels = qint64(kMaxPictureSide) * kMaxPictureSide;
      // Progressive pictures keep all their coefficients: two bytes a sample
      // at most, with four channels.
      limits.maxMemory = 8L * kMaxPictureSide * kMaxPictureSide + (8L << 20);
      Jpeg::Result result = Jpeg::decodeToFit(data, box, limits);
      if (!result.ok()) {
        picture.error = result.error.toStdString();
        return picture;
      }
      if (result.size.width() <= box.width() && result.size.height() <= box.height()) {
        picture.jpeg = QByteArray(bytes.data(), qsizetype(bytes.size()));
        return picture;
      }
      size = result.size;
      image = std::move(result.image);
      break;
    }
    case PictureFormat::Tga:
      image = tgaOverBlack(bytes, picture.error);
      size = image.size();
      break;
    case PictureFormat::Png:
      image = readPng(data, picture.error);
      size = image.size();
      break;
  }
  if (image.isNull()) return picture;

  if (size.width() > box.width() || size.height() > box.height()) {
    const double f =
        std::min(double(box.width()) / size.width(), double(box.height()) / size.height());
    const QSize fitted(std::max(1, int(std::lround(size.width() * f))),
                       std::max(1, int(std::lround(size.height() * f))));
    image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (image.hasAlphaChannel()) {
    // Premultiplied pixels drawn over black.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::black);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  QBuffer out(&picture.jpeg);
  out.open(QIODevice::WriteOnly);
  if (!image.save(&out, "JPG", 90)) {
    picture.jpeg.clear();
    picture.error = "cannot encode the picture as JPEG";
  }
  return picture;
}

namespace {

// The plan: a job for each map's levelshot and each bot model's three
// portraits, each target once.
std::vector<PictureJob> pictureJobs(const Found& found) {
  std::vector<PictureJob> jobs;
  std::set<std::string> targets;
  for (const Map& map : found.maps) {
    const std::string target = "maps/" + map.name + ".jpg";
    if (targets.insert(target).second)
      jobs.push_back({target,
                      "levelshot for map \"" + shown(map.name) + "\"",
                      {"levelshots/" + gamePath(map.name)}});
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
      if (!targets.insert(target).second) continue;
      std::vector<std::string> paths = {icons + gamePath(variant)};
      if (gamePath(variant) != "default") paths.push_back(icons + "default");
      jobs.push_back({target,
                      "icon " + shown(variant) + " of model " + shown(model) + " for bot \"" +
                          shown(bot.name) + "\"",
                      std::move(paths)});
    }
  }
  return jobs;
}

struct Planned {
  const PictureJob* job;
  std::vector<Candidate> from;
};

// The jobs still to do (a picture already there is kept unless
// replacePictures), with their candidates, read archive by archive in the
// order of their members.
std::vector<Planned> inArchiveOrder(const GameFiles& files, const std::vector<PictureJob>& jobs,
                                    const QString& home, bool replacePictures) {
  std::vector<Planned> planned;
  for (const PictureJob& job : jobs) {
    if (!replacePictures && QFileInfo::exists(home + pathOf(job.target))) continue;
    planned.push_back({&job, candidates(files, job.paths)});
  }
  std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) {
    if (a.from.empty() || b.from.empty()) return !a.from.empty() && b.from.empty();
    const GameFiles::Source& x = *a.from.front().source;
    const GameFiles::Source& y = *b.from.front().source;
    return std::make_pair(x.archive, x.member) < std::make_pair(y.archive, y.member);
  });
  return planned;
}

// The conversion: the JPEG of the first candidate that reads and converts, or
// the placeholder with its name when none does. Nothing when `files` is
// cancelled meanwhile.
QByteArray convertJob(GameFiles& files, const Planned& p, bool dryRun, Output& out,
                      PicturesDone& outcome) {
  std::string bytes, error;
  Picture picture;
  bool refusedBefore = false;
  for (const Candidate& c : p.from) {
    // A file too large is refused from the size the archive states, unread.
    if (c.source->size > kMaxPictureFileBytes) {
      out.problem(files.describe(*c.source) + ": " + fileTooLarge(c.source->size) + "; skipped");
      ++outcome.skipped;
      refusedBefore = true;
      continue;
    }
    if (!files.read(*c.source, bytes, error)) {
      // An empty reason: its archive was refused with a line of its own.
      if (!error.empty()) {
        out.problem(files.describe(*c.source) + ": cannot read (" + error + "); skipped");
        ++outcome.skipped;
      }
      refusedBefore = true;
      if (files.cancelled()) break;
      continue;
    }
    picture = convertPicture(bytes, c.format);
    if (picture.error.empty()) break;
    out.problem(files.describe(*c.source) + ": " + picture.error + "; skipped");
    ++outcome.skipped;
    refusedBefore = true;
  }
  if (files.cancelled()) return QByteArray();
  if (!picture.jpeg.isEmpty()) return picture.jpeg;
  // The game has no usable picture: a placeholder with the name stands in.
  const PictureJob& job = *p.job;
  std::string line = shown(job.target) + ": the game has no usable " + job.what;
  if (!refusedBefore) {
    std::string tried = shown(job.paths.front());
    for (std::size_t i = 1; i < job.paths.size(); ++i) tried += " nor " + shown(job.paths[i]);
    line += " (" + tried + " as .tga, .jpg, .jpeg or .png)";
  }
  out.problem(line + "; " + (dryRun ? "would write" : "wrote") + " a placeholder with its name");
  ++outcome.refused;
  ++outcome.placeholders;
  const bool map = job.target.rfind("maps/", 0) == 0;
  const std::string name =
      job.target.substr(job.target.find('/') + 1, job.target.size() - job.target.find('/') - 5);
  return placeholderPicture(name, map ? 256 : 128, map ? 192 : 128);
}

// The pictures' share of the merge: each picture into its place under the
// catalogue's folder, its folder made once (a folder that cannot be made is
// tried once), and the pictures written new remembered for a cancel.
class PictureWriter {
 public:
  PictureWriter(const QString& home, const std::optional<FileOwner>& owner, Output& out)
      : FHome(home), FOwner(owner), FOut(out) {}

  // Writes the picture; false when it could not be.
  bool write(const std::string& target, const QByteArray& jpeg) {
    const QString path = FHome + pathOf(target);
    const QString folder = QFileInfo(path).absolutePath();
    if (FFailedFolders.count(folder)) return false;
    if (!FMadeFolders.count(folder)) {
      const QString why = makeFoldersWhy(folder, FOwner);
      if (!why.isEmpty()) {
        FOut.problem(QFile::encodeName(folder).toStdString() + ": cannot make the folder (" +
                     why.toStdString() + ")");
        FFailedFolders.insert(folder);
        return false;
      }
      FMadeFolders.insert(folder);
    }
    const bool existed = QFileInfo::exists(path);
    const std::string why = writeWhole(path, jpeg, FOwner);
    if (!why.empty()) {
      FOut.problem(QFile::encodeName(path).toStdString() + ": cannot write (" + why + ")");
      return false;
    }
    if (!existed) FMadeFiles.push_back(path);
    return true;
  }

  // Removes the pictures written where there was none.
  void removeNew() const { removeMadePictures(FMadeFiles); }
  const std::vector<QString>& made() const { return FMadeFiles; }

 private:
  const QString FHome;
  const std::optional<FileOwner>& FOwner;
  Output& FOut;
  std::set<QString> FMadeFolders, FFailedFolders;
  std::vector<QString> FMadeFiles;
};

}  // namespace

void removeMadePictures(const std::vector<QString>& made) {
  for (const QString& path : made) QFile::remove(path);
}

PicturesDone writePictures(GameFiles& files, const Found& found, const QString& home, bool dryRun,
                           bool replacePictures, const std::optional<FileOwner>& owner,
                           Output& out, qint64 runStart) {
  PicturesDone outcome;
  const std::vector<PictureJob> jobs = pictureJobs(found);
  const std::vector<Planned> planned = inArchiveOrder(files, jobs, home, replacePictures);

  // What a killed run left behind goes first.
  if (!dryRun && runStart > 0)
    for (const char* folder : {"maps", "players"})
      removeStaleTemporaries(home + QLatin1String(folder), runStart);

  PictureWriter writer(home, owner, out);
  int done = 0;
  for (const Planned& p : planned) {
    if (files.cancelled()) break;
    out.progress("Converting pictures (" + std::to_string(++done) + " of " +
                 std::to_string(planned.size()) + ")");
    const QByteArray jpeg = convertJob(files, p, dryRun, out, outcome);
    if (files.cancelled()) break;
    if (dryRun) {
      out.print("would write " + p.job->target);
      ++outcome.written;
    } else if (writer.write(p.job->target, jpeg)) {
      ++outcome.written;
    } else {
      outcome.failed = true;
    }
  }
  out.progress(std::string());
  if (files.cancelled()) {
    writer.removeNew();
    outcome.cancelled = true;
    outcome.written = 0;
    return outcome;
  }

  // The pictures reach the disk together, before the catalogue names them.
  if (!dryRun && outcome.written > 0)
    if (const QString why = syncFileSystem(home); !why.isEmpty()) {
      out.problem(QFile::encodeName(home).toStdString() +
                  ": cannot write the pictures to the disk (" + why.toStdString() + ")");
      outcome.failed = true;
    }
  outcome.made = writer.made();
  return outcome;
}

}  // namespace Import
