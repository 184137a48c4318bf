// SPDX-License-Identifier: MIT
// Prepares the folder of the built program for a first start: copies the
// sample catalogue there unless a KORVENTA.INI already exists, and draws a
// placeholder JPEG (a plain colour with the name on it) for every map preview
// and every portrait the sample catalogue names. A picture that already exists
// is left alone, so real pictures put there by the user are never replaced.
//
//   tarvenol-sample-pictures <sample KORVENTA.INI> <program folder>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <cstdio>
#include <string>

#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"
#include "text/Text.h"

namespace {

QColor colourOf(const std::string& name) {
  const int hue = int(qHash(QByteArray::fromStdString(name)) % 360u);
  return QColor::fromHsv(hue, 110, 120);
}

// Draws and saves one picture unless the file exists; false on a failure.
bool draw(const QString& path, QSize size, QColor colour, const QString& caption) {
  if (QFileInfo::exists(path)) return true;
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  {
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(qMax(10, size.height() / 9));
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(image.rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                     caption);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "JPG", 85) || !file.commit()) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: tarvenol-sample-pictures <sample KORVENTA.INI> <program folder>\n");
    return 2;
  }
  const QString sample = args[1];
  QString folder = QDir(args[2]).absolutePath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  if (!QDir().mkpath(folder)) return 1;

  const TCatalogue catalogue = ParseCatalogue(IniFile::load(sample));
  if (catalogue.Maps.empty() || catalogue.Bots.empty() || !catalogue.Messages.empty()) {
    std::fprintf(stderr, "the sample catalogue %s is empty or faulty\n", qPrintable(sample));
    return 1;
  }

  // A user's catalogue is never overwritten.
  const QString ini = folder + QStringLiteral("KORVENTA.INI");
  if (!QFileInfo::exists(ini)) {
    QSaveFile out(ini);
    QFile in(sample);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(in.readAll()) < 0 || !out.commit()) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(ini));
      return 1;
    }
  }

  bool ok = true;
  for (const TMapEntry& map : catalogue.Maps) {
    const QString path = folder + QStringLiteral("maps/") + QFile::decodeName(map.Name.c_str()) +
                         QStringLiteral(".jpg");
    ok &= draw(path, QSize(256, 192), colourOf(map.Name),
               displayText(map.Name) + QLatin1Char('\n') + displayText(map.Title));
  }
  const std::string base = QFile::encodeName(folder).toStdString();
  for (const TBotEntry& bot : catalogue.Bots) {
    const std::string model = bot.Model.substr(0, bot.Model.find('_'));
    struct Variant {
      const char* name;
      QColor colour;
      QString caption;
    };
    const Variant variants[] = {
        {"normal", colourOf(bot.Model), displayText(bot.Model)},
        {"red", QColor(150, 30, 30), displayText(model) + QStringLiteral("\nred")},
        {"blue", QColor(30, 50, 150), displayText(model) + QStringLiteral("\nblue")},
    };
    for (const Variant& v : variants) {
      const std::string path = ResolveModelText(base, '/', catalogue.Bots, bot.Model, v.name);
      ok &= draw(QFile::decodeName(path.c_str()), QSize(128, 128), v.colour, v.caption);
    }
  }
  return ok ? 0 : 1;
}
