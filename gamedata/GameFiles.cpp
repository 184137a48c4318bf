// SPDX-License-Identifier: MIT
#include "gamedata/GameFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

#include <zip.h>

#include "platform/RegularFile.h"

namespace {

// Copies the text before zip_error_fini, because the string zip_error_strerror returns belongs to
// the error object.
std::string zipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Reads a little-endian number from its highest byte down: the bytes 34 12 (hex) give 0x1234. The
// caller makes sure that at + size lies within the bytes.
std::uint64_t little(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Why an archive's directory is too large to read, from the sizes its end
// records state, or empty. `read(offset, length)` gives the archive's bytes
// there (fewer at its end). Every end record in the last 64 KiB counts, as
// libzip may take any of them.
template <class Read>
std::string directoryProblem(std::uint64_t size, Read read) {
  const std::size_t kEndLength = 22, kLocatorLength = 20, kEnd64Length = 56;
  // An end record is 22 bytes plus a comment of at most 0xFFFF bytes, so this tail holds every
  // place where one can start. A smaller archive is read whole.
  const std::uint64_t tailLength = std::min<std::uint64_t>(size, 0xFFFF + kEndLength);
  const std::string tail = read(size - tailLength, std::size_t(tailLength));
  // Starts at the last place where a whole record fits, so the fixed offsets below stay inside the
  // tail. A tail of 22 bytes is tried at 0 only, a shorter one not at all.
  for (std::size_t at = tail.size() >= kEndLength ? tail.size() - kEndLength + 1 : 0; at-- > 0;) {
    if (tail.compare(at, 4, "PK\5\6") != 0) continue;
    std::uint64_t members = little(tail, at + 10, 2), directory = little(tail, at + 12, 4);
    // A zip64 archive states its sizes in a record that the locator before
    // the end record points to.
    if (at >= kLocatorLength && tail.compare(at - kLocatorLength, 4, "PK\6\7") == 0) {
      const std::uint64_t offset = little(tail, at - kLocatorLength + 8, 8);
      // The offset comes from the archive itself. One past the end gives an empty string, which
      // the length test below rejects before any field is read.
      const std::string end64 = offset < size ? read(offset, kEnd64Length) : std::string();
      if (end64.size() == kEnd64Length && end64.compare(0, 4, "PK\6\6") == 0) {
        // The larger of the two statements is held against the limits, so a small number in one
        // record cannot hide a large one in the other.
        members = std::max(members, little(end64, 32, 8));
        directory = std::max(directory, little(end64, 40, 8));
      }
    }
    if (members > GameArchive::kMaxMembers)
      return "it states " + std::to_string(members) + " members, more than the " +
             std::to_string(GameArchive::kMaxMembers) + " the engine reads";
    if (directory > GameArchive::kMaxDirectoryBytes)
      return "its directory of " + std::to_string(directory) + " bytes is larger than " +
             std::to_string(GameArchive::kMaxDirectoryBytes >> 20) + " MiB";
  }
  return std::string();
}

}  // namespace

// ---- GameArchive ------------------------------------------------------------

GameArchive::~GameArchive() {
  // Closes without writing anything back. The destructor's body runs before the members are
  // destroyed, so FBytes, which libzip reads in place for an archive from memory, still exists
  // here.
  if (FZip) zip_discard(FZip);
}

// The descriptor belongs to this function until zip_fdopen succeeds and to libzip afterwards, so
// each failure up to that point closes it here, and a later one leaves it to the destructor.
std::unique_ptr<GameArchive> GameArchive::open(const std::string& path, std::string& error) {
  // Opened once, never waiting: a pipe or a device (also behind a link) is
  // refused before anything is read, and libzip reads what was checked.
  QString why;
  const int fd = RegularFile::openDescriptor(QByteArray(path.data(), qsizetype(path.size())), why);
  if (fd < 0) {
    error = why == RegularFile::notRegular() ? "not a regular file" : why.toStdString();
    return nullptr;
  }
  {
    QFile file;
    // DontCloseHandle keeps the descriptor open when the QFile goes out of scope, since libzip is
    // given the same one below.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
      error = directoryProblem(std::uint64_t(file.size()), [&](std::uint64_t at, std::size_t n) {
        // A failed seek gives no bytes, which directoryProblem treats like the end of the archive.
        const QByteArray bytes = file.seek(qint64(at)) ? file.read(qint64(n)) : QByteArray();
        return bytes.toStdString();
      });
      if (!error.empty()) {
        ::close(fd);
        return nullptr;
      }
    }
  }
  // libzip reads the archive from the descriptor's place.
  ::lseek(fd, 0, SEEK_SET);
  std::unique_ptr<GameArchive> archive(new GameArchive);
  int code = 0;
  archive->FZip = zip_fdopen(fd, 0, &code);
  if (!archive->FZip) {
    ::close(fd);
    error = zipError(code);
    return nullptr;
  }
  if (!archive->list(error)) return nullptr;
  return archive;
}

std::unique_ptr<GameArchive> GameArchive::fromBytes(std::string bytes, std::string& error) {
  error = directoryProblem(bytes.size(), [&](std::uint64_t at, std::size_t n) {
    // substr throws when its start lies past the end. directoryProblem asks only for offsets
    // within the size, so that does not happen.
    return bytes.substr(std::size_t(at), n);
  });
  if (!error.empty()) return nullptr;
  std::unique_ptr<GameArchive> archive(new GameArchive);
  // The bytes must be in their final place before the source is made: the source keeps a pointer
  // to them, and moving a short string changes its address.
  archive->FBytes = std::move(bytes);
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* source =
      zip_source_buffer_create(archive->FBytes.data(), archive->FBytes.size(), 0, &zerror);
  if (source) {
    archive->FZip = zip_open_from_source(source, ZIP_RDONLY, &zerror);
    // zip_open_from_source takes over the source only when it succeeds, so after a failure it is
    // still ours to free.
    if (!archive->FZip) zip_source_free(source);
  }
  if (!archive->FZip) {
    error = zip_error_strerror(&zerror);
    zip_error_fini(&zerror);
    return nullptr;
  }
  zip_error_fini(&zerror);
  if (!archive->list(error)) return nullptr;
  return archive;
}

// Fills FMembers with exactly one entry for each libzip index, so that a position in it can be
// passed to read() and on to zip_fopen_index.
bool GameArchive::list(std::string& error) {
  const zip_int64_t count = zip_get_num_entries(FZip, 0);
  if (count < 0) {
    error = "cannot list the archive";
    return false;
  }
  FMembers.reserve(std::size_t(count));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    Member& m = FMembers.emplace_back();
    // An entry that cannot be examined stays as an empty placeholder; dropping it would shift the
    // index of all later members. ZIP_FL_ENC_RAW gives the name's bytes as stored, without
    // conversion to UTF-8.
    if (zip_stat_index(FZip, zip_uint64_t(i), ZIP_FL_ENC_RAW, &st) != 0) continue;
    if (st.valid & ZIP_STAT_NAME) m.name = st.name;
    if (st.valid & ZIP_STAT_SIZE) m.size = st.size;
    m.folder = !m.name.empty() && m.name.back() == '/';
  }
  return true;
}

// Gives the whole member or nothing: on failure `out` is empty and `error` says why.
bool GameArchive::read(std::size_t index, std::string& out, std::string& error) {
  out.clear();
  if (index >= FMembers.size()) {
    error = "no such member";
    return false;
  }
  const std::uint64_t size = FMembers[index].size;
  // Checked before the buffer is sized, because the size is only what the archive states.
  if (size > kMaxMemberBytes) {
    error = "larger than 64 MiB (" + std::to_string(size) + " bytes)";
    return false;
  }
  zip_file_t* file = zip_fopen_index(FZip, index, 0);
  if (!file) {
    error = zip_error_strerror(zip_get_error(FZip));
    zip_error_clear(FZip);
    return false;
  }
  out.resize(std::size_t(size));
  std::uint64_t got = 0;
  bool ok = true;
  // zip_fread may give fewer bytes than asked for, hence the loop. An end before the stated size
  // counts as damage.
  while (got < size) {
    const zip_int64_t n = zip_fread(file, out.data() + got, size - got);
    if (n <= 0) {
      ok = false;
      break;
    }
    got += std::uint64_t(n);
  }
  // Reading on to the end makes libzip check the member's checksum; a member
  // longer than its stated size is damaged too.
  char extra;
  // Only 0, the end of the data, is accepted: 1 means the member goes on, and a negative value
  // reports an error such as a wrong checksum. An empty member skips the loop but is checked here
  // too.
  if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
  if (!ok) {
    const zip_error_t* zerror = zip_file_get_error(file);
    // When only the lengths disagree, libzip has no error to report, so the text is supplied here.
    // It must be copied before zip_fclose frees the error.
    error = zip_error_code_zip(zerror) != ZIP_ER_OK
                ? std::string(zip_error_strerror(zip_file_get_error(file)))
                : "damaged member (its length does not match the archive's directory)";
    out.clear();
  }
  zip_fclose(file);
  return ok;
}

// ---- Names --------------------------------------------------------------------

int enginePathOrder(std::string_view a, std::string_view b) {
  // The end of a name counts as 0, so "pak1" comes before "pak10".
  auto fold = [](std::string_view s, std::size_t i) -> int {
    if (i >= s.size()) return 0;
    // Bytes from 128 up become negative and sort before ASCII and even before the end of a name:
    // 0xC3 is -61, so "pak\xC3" comes before "pak".
    int c = static_cast<signed char>(s[i]);
    // Folding to upper case matters for the characters between the cases: '_' (95) sorts after
    // 'a', taken as 65, where folding to lower case would put it before.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c == '\\' || c == ':') c = '/';
    return c;
  };
  for (std::size_t i = 0;; ++i) {
    const int ca = fold(a, i), cb = fold(b, i);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

// Makes the key under which archived files are stored and looked up: "Maps\Q3DM1.BSP" gives
// "maps/q3dm1.bsp". Bytes outside ASCII stay as they are, and so does ':', which enginePathOrder
// takes as a separator.
std::string gamePath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c == '\\') c = '/';
  }
  return out;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

GameFiles::GameFiles(Wanted wanted) {
  // Wraps the caller's test in a count that carries on over all addFolder calls, since the closure
  // shares the budget. The caller's test comes first, so unwanted names use up nothing. A name
  // found in several archives counts each time.
  FWanted = [budget = FBudget, wanted = std::move(wanted)](std::string_view path) {
    if (!wanted(path)) return false;
    if (budget->kept < kMaxKept) {
      ++budget->kept;
      return true;
    }
    // The count still rises once past the limit, so only the first file left out gives a line and
    // the later ones are dropped silently.
    if (budget->kept++ == kMaxKept && budget->problems) {
      const std::string most = std::to_string(kMaxKept);
      budget->problems->push_back(std::string(path) + " and the files after it: left out, the " +
                                  "game's data holds more than " + most +
                                  " files of the kinds the import reads");
    }
    return false;
  };
}

// ---- GameFiles ------------------------------------------------------------------

namespace {

// The engine's limit on the names of one listing (MAX_FOUND_FILES less one).
const std::size_t kMostListed = 4095;

bool sameFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && asciiLower(a) == asciiLower(b);
}

bool endsFolded(std::string_view name, std::string_view end) {
  return name.size() >= end.size() && sameFolded(name.substr(name.size() - end.size()), end);
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Appends places to FPlaces in rising priority: the folder's archives and pk3dir folders in engine
// order, then the folder itself. Since find() and list() go from the highest rank down, a folder
// added later wins over one added earlier.
bool GameFiles::addFolder(const std::string& folder, std::vector<std::string>& problems,
                          const Progress& progress) {
  // FWanted, called for the archive members below, reports through this pointer when the limit on
  // kept files is passed.
  FBudget->problems = &problems;
  const QString qfolder = QFile::decodeName(folder.c_str());
  const QFileInfo info(qfolder);
  if (!info.isDir()) {
    problems.push_back(folder + ": " + (info.exists() ? "not a folder" : "no such folder"));
    return false;
  }
  QDir dir(qfolder);
  if (!dir.isReadable()) {
    // The system's reason, from opening the folder as listing it does.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the folder opens although Qt calls it unreadable, there is no errno to show and
    // "permission denied" is given as the reason.
    const int error = fd < 0 ? errno : EACCES;
    if (fd >= 0) ::close(fd);
    problems.push_back(folder + ": cannot list the folder (" + std::strerror(error) + ")");
    return false;
  }

  // The archives and the pk3dir folders, each in the engine's order; the
  // engine merges the two lists by that order.
  std::vector<std::string> archives, pk3dirs;
  // QDir::System also lists links whose target is gone; the exists() test below drops those.
  for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                                  QDir::Hidden | QDir::System)) {
    const std::string bytes = QFile::encodeName(entry.fileName()).toStdString();
    if (entry.isDir()) {
      if (endsFolded(bytes, ".pk3dir")) pk3dirs.push_back(bytes);
    } else if (entry.exists() && endsFolded(bytes, ".pk3")) {
      archives.push_back(bytes);
    }
  }
  const auto order = [](const std::string& a, const std::string& b) {
    return enginePathOrder(a, b) < 0;
  };
  // Stable, so names that differ only in case, which compare as equal, keep the order in which the
  // folder listed them.
  std::stable_sort(archives.begin(), archives.end(), order);
  std::stable_sort(pk3dirs.begin(), pk3dirs.end(), order);

  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
  std::size_t nextArchive = 0, nextDir = 0;
  while (nextArchive < archives.size() || nextDir < pk3dirs.size()) {
    // Takes the pk3dir folder unless the next archive sorts before it. "pak.pk3" comes before
    // "pak.pk3dir", so the archive gets the lower rank and the folder's files win over it.
    if (nextArchive >= archives.size() ||
        (nextDir < pk3dirs.size() && !order(archives[nextArchive], pk3dirs[nextDir]))) {
      Place& place = FPlaces.emplace_back();
      place.folder = prefix + pk3dirs[nextDir++] + '/';
      continue;
    }
    // A cancelled run keeps what was read so far; the folder's own place is still added and the
    // result is still true.
    if (cancelled()) break;
    const std::string& name = archives[nextArchive++];
    const std::string path = prefix + name;
    if (progress) progress(name, int(nextArchive), int(archives.size()));
    std::string error;
    // Open only for this round. Names and indexes are kept, and read() opens the archive again
    // when a member is needed.
    const std::unique_ptr<GameArchive> archive = GameArchive::open(path, error);
    if (!archive) {
      problems.push_back(path + ": cannot open the archive (" + error + "); skipped");
      continue;
    }
    // FArchives, FInflated and FRefused grow together and share this index. An archive that failed
    // to open gets none.
    const int index = int(FArchives.size());
    FArchives.push_back(path);
    FInflated.push_back(0);
    FRefused.push_back(false);
    const std::size_t rank = FPlaces.size();
    Place& place = FPlaces.emplace_back();
    place.archive = index;
    const auto& members = archive->members();
    for (std::size_t m = 0; m < members.size(); ++m) {
      if (members[m].folder) continue;
      std::string key = gamePath(members[m].name);
      if (!FWanted(key)) continue;
      // The place keeps each wanted entry in archive order with its stored name, for list().
      // FFiles keeps one source per key, and a later archive replaces an earlier one's entry.
      place.members.emplace_back(members[m].name, m);
      // Within one archive, a later entry of the same name is the one used.
      FFiles.insert_or_assign(std::move(key),
                              Source{index, m, members[m].name, members[m].size, rank});
    }
  }

  // Added last, so the folder's loose files have a higher rank than its archives and pk3dir
  // folders.
  FPlaces.emplace_back().folder = prefix;
  return true;
}

// Takes the best archived match first, then looks for a loose file in the places that rank above
// it. Null means that neither exists, or that the path is refused.
const GameFiles::Source* GameFiles::find(std::string_view path) const {
  if (!path.empty() && isSeparator(path.front())) path.remove_prefix(1);
  // Refused anywhere in the path, so "a..b" is not found either.
  if (path.find("..") != std::string_view::npos || path.find("::") != std::string_view::npos)
    return nullptr;
  const auto archived = FFiles.find(gamePath(path));
  const Source* inArchive = archived == FFiles.end() ? nullptr : &archived->second;
  // Loose files searched before that archive.
  std::string relative(path);
  // The case is kept for loose files, so whether "Maps/A.bsp" finds "maps/a.bsp" depends on the
  // file system. The archive lookup above ignores case.
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // With five places and the archived match at rank 2, only ranks 4 and 3 are tried. Without a
  // match the loop goes down to 0.
  for (std::size_t rank = FPlaces.size(); rank-- > (inArchive ? inArchive->rank + 1 : 0);) {
    const Place& place = FPlaces[rank];
    if (place.archive >= 0) continue;
    const std::string full = place.folder + relative;
    // Only files found are remembered; a missing one is looked for on disk again at the next call.
    if (const auto known = FLoose.find(full); known != FLoose.end()) return &known->second;
    const QFileInfo info(QFile::decodeName(full.c_str()));
    if (!info.exists() || info.isDir()) continue;
    // Archive -1 marks a loose file, whose name is then its full path; read() and describe() rely
    // on this.
    return &FLoose.emplace(full, Source{-1, 0, full, std::uint64_t(info.size()), rank})
                .first->second;
  }
  return inArchive;
}

// Goes from the highest rank down and keeps the first spelling of each name, so the order of the
// result is the order of priority.
std::vector<std::string> GameFiles::list(std::string_view folder,
                                         std::string_view extension) const {
  if (!folder.empty() && isSeparator(folder.back())) folder.remove_suffix(1);
  const std::size_t folderDepth =
      std::size_t(std::count_if(folder.begin(), folder.end(), isSeparator));
  std::vector<std::string> out;
  std::set<std::string> listed;  // in lower case
  const auto add = [&](std::string name) {
    if (out.size() >= kMostListed) return;
    if (listed.insert(asciiLower(name)).second) out.push_back(std::move(name));
  };
  for (std::size_t rank = FPlaces.size(); rank-- > 0;) {
    const Place& place = FPlaces[rank];
    if (place.archive >= 0) {
      for (const auto& [member, index] : place.members) {
        const std::string name = asciiLower(member);
        std::size_t depth = 0, lastSeparator = 0;
        for (std::size_t i = 0; i < name.size(); ++i)
          if (isSeparator(name[i])) {
            ++depth;
            lastSeparator = i;
          }
        // For "scripts", "scripts/a.arena" and "scripts/b/a.arena" (depth 2) pass, while
        // "scripts/b/c/a.arena" (depth 3) does not. A name in the root fails because its last
        // separator position is 0, less than the folder's length.
        if (depth > folderDepth + 2 || folder.size() > lastSeparator ||
            !sameFolded(std::string_view(name).substr(0, folder.size()), folder) ||
            !endsFolded(name, extension))
          continue;
        // Cuts the folder and its separator, so an entry one level deeper keeps its subfolder:
        // "b/a.arena".
        add(name.substr(folder.empty() ? 0 : folder.size() + 1));
      }
      continue;
    }
    // Without the Subdirectories flag only the folder's direct entries are seen, unlike in
    // archives, where deeper ones pass too.
    QDirIterator it(QFile::decodeName((place.folder + std::string(folder)).c_str()),
                    QDir::Files | QDir::Hidden | QDir::System);
    std::size_t found = 0;
    while (it.hasNext()) {
      it.next();
      const QFileInfo info = it.fileInfo();
      if (!info.exists() || info.isDir()) continue;
      std::string name = QFile::encodeName(info.fileName()).toStdString();
      if (!endsFolded(name, extension)) continue;
      // Counts matching files in this folder alone, including names already listed from a higher
      // place.
      if (++found > kMostListed) break;
      add(std::move(name));
    }
  }
  return out;
}

// False with an empty `error` means that reading was cancelled or a bound is spent, which is not
// this file's own failure. Otherwise `error` gives the reason.
bool GameFiles::read(const Source& source, std::string& out, std::string& error) {
  out.clear();
  if (cancelled()) {
    error.clear();
    return false;
  }
  if (source.archive < 0) {
    if (source.size > GameArchive::kMaxMemberBytes) {
      error = "larger than 64 MiB (" + std::to_string(source.size) + " bytes)";
      return false;
    }
    QFile file;
    if (const QString why = RegularFile::open(file, QFile::decodeName(source.name.c_str()));
        !why.isEmpty()) {
      error = why == RegularFile::notRegular() ? "not a regular file" : why.toStdString();
      return false;
    }
    // The size was taken when find() first saw the file, which may have grown since. Asking for
    // one byte more than the limit shows that without reading further.
    const QByteArray bytes = file.read(qint64(GameArchive::kMaxMemberBytes) + 1);
    if (file.error() != QFileDevice::NoError) {
      error = file.errorString().toStdString();
      return false;
    }
    if (std::uint64_t(bytes.size()) > GameArchive::kMaxMemberBytes) {
      error = "larger than 64 MiB";
      return false;
    }
    out.assign(bytes.constData(), std::size_t(bytes.size()));
    return true;
  }
  const std::size_t a = std::size_t(source.archive);
  if (FRefused[a] || FTotalSpent) {
    error.clear();
    return false;
  }
  // The bounds count what the member states, which is all that it can give:
  // a member longer than that is refused as damaged.
  const auto mib = [](std::uint64_t bytes) {
    return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB"
                               : std::to_string(bytes) + " bytes";
  };
  if (FInflated[a] + source.size > FMaxPerArchive) {
    // Once set, even a small member of this archive is refused. The test of the flag above returns
    // first, so FOnRefused hears of the archive's own limit only once.
    FRefused[a] = true;
    if (FOnRefused)
      FOnRefused(FArchives[a], "the files the import reads from it inflate to more than " +
                                   mib(FMaxPerArchive) + "; the rest of it is not read");
    error.clear();
    return false;
  }
  if (FInflatedTotal + source.size > FMaxTotal) {
    FTotalSpent = true;
    if (FOnRefused)
      FOnRefused(FArchives[a], "the archives together inflate to more than " +
                                   mib(FMaxTotal) +
                                   " of the files the import reads; no further file is read");
    error.clear();
    return false;
  }
  // Charged before the member is read, so a failed read counts too, and reading a member twice
  // counts twice.
  FInflated[a] += source.size;
  FInflatedTotal += source.size;
  // One archive stays open between calls, so reading members archive by archive avoids opening it,
  // and listing its directory, each time.
  if (FOpenIndex != source.archive) {
    FOpen.reset();
    // Cleared before opening, so that after a failure the next call tries again instead of using
    // an empty FOpen.
    FOpenIndex = -1;
    FOpen = GameArchive::open(FArchives[std::size_t(source.archive)], error);
    if (!FOpen) return false;
    FOpenIndex = source.archive;
  }
  const auto& members = FOpen->members();
  // The index was taken when the folder was added. If the file was replaced since, the same index
  // may be another member, so the name must match as well.
  if (source.member >= members.size() || members[source.member].name != source.name) {
    error = "the archive changed while it was read";
    return false;
  }
  return FOpen->read(source.member, out, error);
}

std::string GameFiles::describe(const Source& source) const {
  if (source.archive < 0) return source.name;
  return FArchives[std::size_t(source.archive)] + ": " + source.name;
}
