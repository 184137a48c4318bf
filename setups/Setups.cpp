// SPDX-License-Identifier: MIT
#include "setups/Setups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

#include "ini/IniFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

namespace Setups {
namespace {

constexpr const char* kSetupSection = "Setup";

bool refusedInFileName(char16_t c) {
  return c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':' || c == u'*' ||
         c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == u'%';
}

}  // namespace

bool isMachineKey(std::string_view name) { return name == "baseq3dir" || name == "gameprogram"; }

std::string bytesOf(const Setup& setup) {
  IniFile file = IniFile::fromBytes(std::string());
  file.setValue(kSetupSection, "name", setup.name);
  // Written as KORVENTA.INI's keys are, the machine's keys left out.
  IniFile all;
  Settings::write(all, setup.values);
  for (const Settings::Key& key : Settings::keys()) {
    if (isMachineKey(key.name)) continue;
    file.setValue(key.section, key.name, all.value(key.section, key.name).value_or(std::string()));
  }
  CycleStore::write(file, setup.cycle);
  return file.bytes();
}

std::optional<Setup> fromBytes(const std::string& bytes, const Settings::Values& machine,
                               const std::string& fallbackName) {
  const IniFile file = IniFile::fromBytes(bytes);
  if (!file.hasSection("Options") && !file.hasSection(CycleStore::kSection)) return std::nullopt;
  Setup setup;
  setup.name = file.value(kSetupSection, "name").value_or(std::string());
  if (setup.name.empty()) setup.name = fallbackName;
  setup.values = Settings::read(file);
  setup.values.baseq3dir = machine.baseq3dir;
  setup.values.gameprogram = machine.gameprogram;
  if (auto cycle = CycleStore::read(file)) setup.cycle = std::move(*cycle);
  else {
    // No stored line-ups: the maps by their positions, as the options keep them.
    setup.cycle.maps = Settings::trackBarPosition(setup.values.nMaps);
    setup.cycle.shown = setup.values.startmap;
  }
  return setup;
}

QString folderIn(const QString& dataFolder) {
  return dataFolder.isEmpty() ? QString() : dataFolder + QStringLiteral("setups/");
}

QString fileNameFor(const std::string& name) {
  const QString text = QString::fromUtf8(name.data(), qsizetype(name.size())).trimmed();
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (refusedInFileName(c.unicode()) || (i == 0 && c == QLatin1Char('.'))) {
      for (const char byte : QString(c).toUtf8())
        out += QStringLiteral("_%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
    } else {
      out += c;
    }
  }
  // Room for ".ini" within the usual 255-byte limit of a file name.
  while (out.toUtf8().size() > 200) out.chop(1);
  if (out.isEmpty()) out = QStringLiteral("setup");
  return out + QStringLiteral(".ini");
}

Listing list(const QString& folder) {
  Listing out;
  if (folder.isEmpty()) return out;
  const QDir dir(folder);
  // FIFOs, devices and links that lead nowhere too, so that each gets its
  // line; folders are no setup files.
  const QFileInfoList entries =
      dir.entryInfoList({QStringLiteral("*.ini")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& info : entries) {
    QFile file;
    const QString why = RegularFile::open(file, info.filePath());
    if (why == RegularFile::notRegular() || (!why.isEmpty() && !info.exists())) {
      out.refused.push_back({info.fileName(), why});
      continue;
    }
    Listed item;
    item.path = info.filePath();
    item.name = info.completeBaseName().toStdString();
    // A small read: the name is near the top.
    if (file.isOpen()) {
      const IniFile ini = IniFile::fromBytes(file.read(1 << 20).toStdString());
      if (const auto name = ini.value(kSetupSection, "name"); name && !name->empty()) item.name = *name;
    }
    out.setups.push_back(std::move(item));
  }
  std::sort(out.setups.begin(), out.setups.end(), [](const Listed& a, const Listed& b) {
    const int order = QString::fromStdString(a.name).compare(QString::fromStdString(b.name),
                                                             Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.path < b.path;
  });
  return out;
}

QString refusedLine(const std::vector<Refused>& refused) {
  QStringList files;
  for (const Refused& file : refused)
    files << QStringLiteral("%1 (%2)").arg(file.fileName, file.why);
  if (files.isEmpty()) return QString();
  return QStringLiteral("Setup files left out: %1").arg(files.join(QStringLiteral(", ")));
}

std::optional<Setup> load(const QString& path, const Settings::Values& machine, QString& why) {
  QByteArray bytes;
  if (const QString problem = RegularFile::read(path, bytes, kLargestFile); !problem.isEmpty()) {
    why = problem;
    return std::nullopt;
  }
  auto setup = fromBytes(bytes.toStdString(), machine, QFileInfo(path).completeBaseName().toStdString());
  if (!setup) why = QStringLiteral("it holds no setup ([Options] or [Cycle] is missing)");
  return setup;
}

QString save(const QString& path, const Setup& setup) {
  if (const QString why = makeFoldersWhy(QFileInfo(path).absolutePath()); !why.isEmpty()) return why;
  // A file that is there keeps its permissions; one that cannot be written is
  // refused before anything is written.
  CurrentFile current;
  if (const QString why = readCurrentFile(path, current); !why.isEmpty()) return why;
  const std::string bytes = bytesOf(setup);
  return replaceFile(path, QByteArray(bytes.data(), qsizetype(bytes.size())), current.permissions,
                     current.owner);
}

QString remove(const QString& path) {
  QFile file(path);
  if (!file.remove()) return file.errorString();
  return QString();
}

}  // namespace Setups
