// SPDX-License-Identifier: MIT
#include "results/Demos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace Results {
namespace {

// A file name is at most this long on the systems the game runs on.
constexpr std::size_t kLongestName = 255;
// At most this many entries of one demos folder are looked at; the rest are
// named in a line.
constexpr int kMostEntries = 100000;
// Both clocks the link compares run in whole seconds: the name's time is cut
// to the second, and a match's end is the log's start time (cut to the
// second) plus the game's whole seconds. A span is widened by this much at
// either end so that a recording is never lost to the rounding.
constexpr qint64 kGrainSeconds = 2;
// A match whose previous match is unknown (the oldest in the history) or far
// back takes no recording begun longer than this before its end.
constexpr qint64 kLongestMatchSeconds = qint64(24) * 60 * 60;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

bool digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char c) { return c >= '0' && c <= '9'; });
}

int number(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// The bytes the engine can write in a name's server and map parts: printable
// ASCII without the blank (host names, addresses, map file names).
bool printable(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Lists one demos folder; entries are looked at with fstatat without
// following links, so no file in it is ever opened.
void listFolder(const QString& folder, const QString& mod, DemoFolder& found) {
  const QByteArray path = QFile::encodeName(folder);
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) {
    if (errno == ENOENT) return;
    found.lines << QStringLiteral("The demos folder %1 cannot be read: %2.")
                       .arg(native(folder), systemError(errno));
    return;
  }
  if (!S_ISDIR(info.st_mode)) {
    found.lines << QStringLiteral("The demos folder %1 cannot be read: it is not a folder.")
                       .arg(native(folder));
    return;
  }
  DIR* dir = ::opendir(path.constData());
  if (dir == nullptr) {
    found.lines << QStringLiteral("The demos folder %1 cannot be read: %2.")
                       .arg(native(folder), systemError(errno));
    return;
  }
  const int fd = ::dirfd(dir);
  int entries = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0)
        found.lines << QStringLiteral("The demos folder %1 could not be read to its end: %2.")
                           .arg(native(folder), systemError(errno));
      break;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (++entries > kMostEntries) {
      found.lines << QStringLiteral("The demos folder %1 holds more than %2 entries: the rest "
                                    "are left out.")
                         .arg(native(folder))
                         .arg(kMostEntries);
      break;
    }
    struct stat entryInfo {};
    const std::optional<DemoName> what = parseDemoName(name);
    if (!what || ::fstatat(fd, entry->d_name, &entryInfo, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(entryInfo.st_mode)) {
      ++found.foreign;
      continue;
    }
    Demo demo;
    demo.name = QFile::decodeName(entry->d_name);
    demo.path = folder + QLatin1Char('/') + demo.name;
    demo.mod = mod;
    demo.what = *what;
    demo.size = qint64(entryInfo.st_size);
    found.demos.push_back(std::move(demo));
  }
  ::closedir(dir);
}

}  // namespace

std::optional<DemoName> parseDemoName(std::string_view fileName) {
  // <YYYYMMDDHHMMSS>-<server>-<map>.dm_<protocol>
  if (fileName.size() > kLongestName) return std::nullopt;
  const std::size_t dot = fileName.rfind(".dm_");
  if (dot == std::string_view::npos) return std::nullopt;
  const std::string_view protocol = fileName.substr(dot + 4);
  if (!digits(protocol) || protocol.size() > 5) return std::nullopt;
  const std::string_view stem = fileName.substr(0, dot);
  if (stem.size() < 15 || !digits(stem.substr(0, 14)) || stem[14] != '-') return std::nullopt;
  // The server part ends at its first "-": "localhost" and an IPv4 address
  // with its port ("127.0.0.1.27960") hold none, while a map's name may
  // ("pul1duel-oa"). A host name holding "-" gives a wrong split, and that
  // demo is linked to no match.
  const std::string_view rest = stem.substr(15);
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view server = rest.substr(0, dash);
  const std::string_view map = rest.substr(dash + 1);
  if (!printable(server) || !printable(map)) return std::nullopt;

  const std::string_view time = stem.substr(0, 14);
  const QDate date(number(time.substr(0, 4)), number(time.substr(4, 2)), number(time.substr(6, 2)));
  const QTime clock(number(time.substr(8, 2)), number(time.substr(10, 2)),
                    number(time.substr(12, 2)));
  if (!date.isValid() || !clock.isValid()) return std::nullopt;
  const QDateTime recorded(date, clock, Qt::LocalTime);
  if (!recorded.isValid()) return std::nullopt;
  DemoName name;
  name.recorded = recorded;
  name.server = std::string(server);
  name.map = std::string(map);
  name.protocol = number(protocol);
  if (name.protocol <= 0) return std::nullopt;
  return name;
}

DemoFolder findDemos(const QString& baseFolder, const QString& mod) {
  DemoFolder found;
  if (baseFolder.isEmpty()) return found;
  QString base = baseFolder;
  while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
  listFolder(base + QStringLiteral("/demos"), QString(), found);
  // The mod folder stands beside the base folder, in the game folder.
  const QString modFolder = QFileInfo(base).path() + QLatin1Char('/') + mod;
  if (!mod.isEmpty() && QFileInfo(modFolder).isDir())
    listFolder(modFolder + QStringLiteral("/demos"), mod, found);
  std::stable_sort(found.demos.begin(), found.demos.end(), [](const Demo& a, const Demo& b) {
    if (a.what.recorded != b.what.recorded) return a.what.recorded > b.what.recorded;
    return a.name > b.name;
  });
  return found;
}

DemoLinks linkDemos(const std::vector<Match>& matches, const std::vector<Demo>& demos) {
  DemoLinks links;
  links.ofMatch.assign(matches.size(), -1);
  // The demos of each mod folder and map, latest first.
  std::map<std::pair<QString, std::string>, std::vector<int>> byMap;
  for (std::size_t d = 0; d < demos.size(); ++d)
    if (demos[d].what.recorded.isValid())
      byMap[{demos[d].mod, lowered(demos[d].what.map)}].push_back(int(d));
  for (auto& [key, list] : byMap)
    std::stable_sort(list.begin(), list.end(), [&demos](int a, int b) {
      return demos[std::size_t(a)].what.recorded > demos[std::size_t(b)].what.recorded;
    });

  // Matches newest first, whatever order they come in: the newer match picks
  // first, so a recording begun just as the match before ended (within the
  // clocks' grain) goes to the match it recorded.
  std::vector<std::size_t> order(matches.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&matches](std::size_t a, std::size_t b) {
    return matches[a].played > matches[b].played;
  });
  std::vector<bool> taken(demos.size(), false);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Match& match = matches[order[k]];
    if (!match.played.isValid()) continue;
    const QDateTime end = match.played.addSecs(kGrainSeconds);
    QDateTime start = match.played.addSecs(-kLongestMatchSeconds);
    if (k + 1 < order.size() && matches[order[k + 1]].played.isValid())
      start = std::max(start, matches[order[k + 1]].played.addSecs(-kGrainSeconds));
    const auto group = byMap.find({match.mod, lowered(match.map)});
    if (group == byMap.end()) continue;
    for (const int d : group->second) {
      const QDateTime& recorded = demos[std::size_t(d)].what.recorded;
      if (recorded > end || taken[std::size_t(d)]) continue;
      if (recorded < start) break;
      // The latest recording in the span: a map quit and played again
      // leaves the earlier try behind.
      taken[std::size_t(d)] = true;
      links.ofMatch[order[k]] = d;
      break;
    }
  }
  for (std::size_t d = 0; d < demos.size(); ++d)
    if (!taken[d]) links.unmatched.push_back(int(d));
  std::stable_sort(links.unmatched.begin(), links.unmatched.end(), [&demos](int a, int b) {
    return demos[std::size_t(a)].what.recorded > demos[std::size_t(b)].what.recorded;
  });
  return links;
}

QString demoNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("the name is empty");
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f) return QStringLiteral("the name holds a control character");
    if (u == ' ') return QStringLiteral("the name holds a blank");
    if (u == '"') return QStringLiteral("the name holds a quote");
    if (u == ';') return QStringLiteral("the name holds \";\"");
    // The game's console ends a word at every byte from 128 up; a "/" or
    // "\" would lead out of the demos folder, and the engine writes neither.
    if (u > 0x7e || u == '/' || u == '\\')
      return QStringLiteral("the name holds \"%1\", which the game never writes in a demo's name")
          .arg(c);
  }
  return QString();
}

std::vector<int> demosOlderThan(const std::vector<Demo>& demos, int days, const QDateTime& now) {
  std::vector<int> older;
  const QDateTime limit = now.addDays(-std::max(days, 0));
  for (std::size_t d = 0; d < demos.size(); ++d)
    if (demos[d].what.recorded.isValid() && demos[d].what.recorded < limit)
      older.push_back(int(d));
  return older;
}

qint64 totalSize(const std::vector<Demo>& demos, const std::vector<int>& which) {
  qint64 total = 0;
  for (const int d : which)
    if (d >= 0 && std::size_t(d) < demos.size()) total += std::max(demos[std::size_t(d)].size, qint64(0));
  return total;
}

QStringList deleteDemos(const std::vector<Demo>& demos, const std::vector<int>& which) {
  QStringList lines;
  for (const int d : which) {
    if (d < 0 || std::size_t(d) >= demos.size()) continue;
    const QString& path = demos[std::size_t(d)].path;
    // Checked again just before: what stands there now may no longer be the
    // demo that was listed.
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
      if (errno == ENOENT) continue;
      lines << QStringLiteral("The demo %1 was not deleted: %2.").arg(native(path), systemError(errno));
      continue;
    }
    if (!S_ISREG(info.st_mode)) {
      lines << QStringLiteral("The demo %1 was left alone: it is no longer a regular file.")
                   .arg(native(path));
      continue;
    }
    QFile file(path);
    if (!file.remove() && ::lstat(QFile::encodeName(path).constData(), &info) == 0)
      lines << QStringLiteral("The demo %1 was not deleted: %2.").arg(native(path), file.errorString());
  }
  return lines;
}

}  // namespace Results
