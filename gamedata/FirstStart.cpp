// SPDX-License-Identifier: MIT
#include "gamedata/FirstStart.h"

#include <QDir>
#include <QFile>

#include "ini/IniFile.h"

namespace FirstStart {

bool isFirstStart(const IniFile& catalogue) {
  return catalogue.keys("Maps").empty() && catalogue.keys("Bots").empty();
}

bool isFirstStart(const QString& ini) { return isFirstStart(IniFile::load(ini)); }

Import::Options importOptions(const Installs::Install& install, const std::string& ini) {
  Import::Options options;
  options.ini = ini;
  options.folders = Installs::existingDataFolders(install);
  options.settings = {
      {"baseq3dir", install.scriptFolder}, {"gameprogram", install.program}, {"ram", "128"}};
  return options;
}

bool makeScriptFolder(const Installs::Install& install) {
  return QDir().mkpath(QFile::decodeName(install.scriptFolder.c_str()));
}

}  // namespace FirstStart
