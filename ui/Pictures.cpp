// SPDX-License-Identifier: MIT
#include "ui/Pictures.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "pictures/JpegLoader.h"
#include "text/Text.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"

namespace {

// Redrawing a line-up reloads every portrait of the list; pictures whose files
// have not changed come from here instead of being decoded again.
Jpeg::PictureCache& pictureCache() {
  static Jpeg::PictureCache cache;
  return cache;
}

// The state of a picture file: whether it is there, its size and its times.
// A failed picture is reported again only once this has changed.
std::string fileStamp(const std::string& path) {
  QFileInfo info(QFile::decodeName(QByteArray(path.data(), qsizetype(path.size()))));
  info.setCaching(false);
  if (!info.exists()) return "missing";
  return std::to_string(info.size()) + ' ' +
         std::to_string(info.lastModified().toMSecsSinceEpoch()) + ' ' +
         std::to_string(info.metadataChangeTime().toMSecsSinceEpoch());
}

}  // namespace

QImage TPictures::load(const std::string& path, QSize size) {
  Jpeg::Result result = pictureCache().load(path, size);
  if (result.ok()) {
    FReported.erase(path);
    return result.image;
  }
  const std::string stamp = fileStamp(path);
  if (const auto reported = FReported.find(path);
      reported != FReported.end() && reported->second == stamp)
    return QImage();
  const bool listed = std::any_of(FErrors.begin(), FErrors.end(),
                                  [&](const Error& error) { return error.path == path; });
  if (!listed) FErrors.push_back({path, result.error.toStdString(), stamp});
  return QImage();
}

void TPictures::report(QWidget* parent) {
  if (FErrors.empty()) return;
  const std::vector<Error> errors = std::move(FErrors);
  FErrors.clear();
  QString text = errors.size() == 1 ? QStringLiteral("This picture could not be loaded:")
                                    : QStringLiteral("These pictures could not be loaded:");
  for (const Error& error : errors) {
    FReported[error.path] = error.stamp;
    text += QStringLiteral("\n\n") + displayText(error.path) + QLatin1Char('\n') +
            QString::fromStdString(error.reason);
  }
  Dialogs::message(parent, Dialogs::Icon::Warning, programCaption(), text);
}
