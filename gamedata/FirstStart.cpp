// SPDX-License-Identifier: MIT
#include "gamedata/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Platform.h"
#include "platform/SafeFile.h"

#include "ini/IniFile.h"

namespace FirstStart {

bool isFirstStart(const IniFile& catalogue) {
  // Both sections must be empty: a catalogue with bots but no maps is not a first start.
  return catalogue.keys("Maps").empty() && catalogue.keys("Bots").empty();
}

bool isFirstStart(const QString& ini) { return isFirstStart(IniFile::load(ini)); }

Import::Options importOptions(const Installs::Install& install, const std::string& ini) {
  Import::Options options;
  options.ini = ini;
  // Only data folders that exist are passed on to the import.
  options.folders = Installs::existingDataFolders(install);
  options.settings = {
      {"baseq3dir", install.scriptFolder}, {"gameprogram", install.program}, {"ram", "128"},
      {"recorddemos", "1"}};
  return options;
}

QString makeScriptFolder(const Installs::Install& install) {
  const QString folder = QFile::decodeName(install.scriptFolder.c_str());
  const QFileInfo info(folder);
  // exists() follows links and is false for a link to nothing, so isSymLink() is needed to catch
  // one before folders are made in its place.
  if (info.exists() || info.isSymLink()) {
    const QString what = Platform::notAFolder(folder);
    // An empty answer means a folder is already there, and nothing needs making.
    if (what.isEmpty()) return QString();
    return QStringLiteral("The folder where the game reads the script, \"%1\", %2.")
        .arg(folder, what);
  }
  // makeFoldersWhy does the making and returns the reason for a failure; empty means success.
  if (const QString why = makeFoldersWhy(folder); !why.isEmpty())
    return QStringLiteral("The folder where the game reads the script, \"%1\", cannot be "
                          "made: %2.")
        .arg(folder, why);
  return QString();
}

}  // namespace FirstStart
