#include "gamedata/FirstStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalogue/IniFile.h"

namespace FirstStart {

bool isFirstStart(const QString& ini) {
  if (!QFileInfo(ini).isFile()) return true;
  const IniFile file = IniFile::load(ini);
  return file.keys("Maps").empty() && file.keys("Bots").empty();
}

Import::Options importOptions(const Installs::Install& install, const std::string& ini) {
  Import::Options options;
  options.ini = ini;
  for (const std::string& folder : install.dataFolders)
    if (QFileInfo(QFile::decodeName(folder.c_str())).isDir()) options.folders.push_back(folder);
  options.settings = {
      {"baseq3dir", install.scriptFolder}, {"gameprogram", install.program}, {"ram", "128"}};
  return options;
}

bool makeScriptFolder(const Installs::Install& install) {
  return QDir().mkpath(QFile::decodeName(install.scriptFolder.c_str()));
}

}  // namespace FirstStart
