// SPDX-License-Identifier: MIT
#include "setups/Setups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "ini/IniFile.h"
#include "platform/RegularFile.h"
#include "platform/SafeFile.h"

namespace Setups {
namespace {

constexpr const char* kSetupSection = "Setup";

bool refusedInFileName(char32_t c) {
  return c < 0x20 || c == 0x7F || c == U'/' || c == U'\\' || c == U':' || c == U'*' ||
         c == U'?' || c == U'"' || c == U'<' || c == U'>' || c == U'|' || c == U'%';
}

bool isHexDigit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}

// Whether Windows takes the file name for a device, whatever follows its
// first dot: "CON", "nul.ini", "com1 .x".
bool isWindowsDevice(const QString& name) {
  const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"),
                                    QStringLiteral("AUX"), QStringLiteral("NUL")};
  if (plain.contains(stem)) return true;
  const bool port = stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"));
  return port && stem.size() == 4 && stem[3].isDigit() && stem[3].unicode() < 0x80;
}

QString escaped(QByteArrayView bytes) {
  QString out;
  for (const char byte : bytes)
    out += QStringLiteral("_%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')).toUpper();
  return out;
}

}  // namespace

bool isMachineKey(std::string_view name) {
  // The game's folder and programs belong to the machine ("program" is the
  // dedicated server's, in [Server]).
  return name == "baseq3dir" || name == "gameprogram" || name == "program";
}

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
  setup.values.serverprogram = machine.serverprogram;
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

QString fileNameFor(const std::string& name, QString* why) {
  QString out;
  const QByteArrayView bytes(name.data(), qsizetype(name.size()));
  if (!bytes.isValidUtf8()) {
    // Byte by byte: every byte that is not ASCII is written in hex, so that
    // no two such names meet in one replacement character.
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      const auto c = static_cast<unsigned char>(bytes[i]);
      auto hex = [&](qsizetype at) { return isHexDigit(static_cast<unsigned char>(bytes[at])); };
      const bool escapeLike = c == '_' && i + 2 < bytes.size() && hex(i + 1) && hex(i + 2);
      if (c >= 0x80 || refusedInFileName(c) || (i == 0 && c == '.') || escapeLike)
        out += escaped(bytes.sliced(i, 1));
      else
        out += QLatin1Char(char(c));
    }
  } else {
    const QList<uint> points = QString::fromUtf8(bytes).toUcs4();
    for (qsizetype i = 0; i < points.size(); ++i) {
      const char32_t c = points[i];
      // The escape is written as one where it would read as one.
      const bool escapeLike = c == U'_' && i + 2 < points.size() && isHexDigit(points[i + 1]) &&
                              isHexDigit(points[i + 2]);
      const QString text = QString::fromUcs4(&c, 1);
      if (refusedInFileName(c) || (i == 0 && c == U'.') || escapeLike) out += escaped(text.toUtf8());
      else out += text;
    }
  }
  if (isWindowsDevice(out)) out = escaped(out.left(1).toUtf8()) + out.mid(1);
  const qsizetype length = out.toUtf8().size();
  if (length == 0) {
    if (why) *why = QStringLiteral("its name is empty");
    return QString();
  }
  if (length > kLongestFileName) {
    if (why)
      *why = QStringLiteral(
                 "its name is too long for a file name: it takes %1 bytes there, and the longest "
                 "allowed is %2 (a letter of A to Z or a digit takes one byte, other letters two "
                 "to four, and a sign a file name cannot hold, such as / or :, three)")
                 .arg(length)
                 .arg(kLongestFileName);
    return QString();
  }
  return out + QStringLiteral(".ini");
}

namespace {
// The name a setup file holds, from its first bytes; empty without one.
std::string heldName(QFile& file) {
  // A small read: the name is near the top.
  const IniFile ini = IniFile::fromBytes(file.read(1 << 20).toStdString());
  return ini.value(kSetupSection, "name").value_or(std::string());
}
}  // namespace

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
    item.fileName = info.fileName();
    if (file.isOpen()) item.name = heldName(file);
    if (item.name.empty()) item.name = info.completeBaseName().toStdString();
    out.setups.push_back(std::move(item));
  }
  std::sort(out.setups.begin(), out.setups.end(), [](const Listed& a, const Listed& b) {
    const int order = QString::fromStdString(a.name).compare(QString::fromStdString(b.name),
                                                             Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a.path < b.path;
  });
  for (Listed& item : out.setups)
    item.shared = std::count_if(out.setups.begin(), out.setups.end(),
                                [&](const Listed& other) { return other.name == item.name; }) > 1;
  return out;
}

std::optional<std::string> nameAt(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return std::nullopt;
  QFile file;
  std::string name;
  if (RegularFile::open(file, path).isEmpty()) name = heldName(file);
  return name.empty() ? info.completeBaseName().toStdString() : name;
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
  // Through a link, the file it leads to is written, and the link stays.
  QString target = path;
  for (int depth = 0; QFileInfo(target).isSymLink(); ++depth) {
    if (depth == 40) return QString::fromLocal8Bit(std::strerror(ELOOP));
    target = QFileInfo(target).symLinkTarget();
  }
  // A file that is there keeps its permissions; one that cannot be written is
  // refused before anything is written.
  CurrentFile current;
  if (const QString why = readCurrentFile(target, current); !why.isEmpty()) return why;
  const std::string bytes = bytesOf(setup);
  return replaceFile(target, QByteArray(bytes.data(), qsizetype(bytes.size())), current.permissions,
                     current.owner);
}

QString remove(const QString& path) {
  QFile file(path);
  if (!file.remove()) return file.errorString();
  return QString();
}

}  // namespace Setups
