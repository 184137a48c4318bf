// SPDX-License-Identifier: MIT
#pragma once
// The files of the game's data folders, found the way the engine finds them.
//
// A data folder holds pk3 archives (zip files), "*.pk3dir" folders that the
// engine takes as archives, and loose files. The engine searches, from the
// data folder added last to the first: the folder's loose files, then its
// archives and pk3dir folders from the last to the first in their name order
// (letters without regard to case, '\' and ':' taken as '/', bytes compared as
// signed characters). The first place that holds a file wins. Inside an
// archive a path is matched without regard to ASCII letter case, with '\'
// taken as '/', and of two members of one name the later counts; a loose
// file, in a data folder or a pk3dir folder, is opened by its path as the
// operating system matches it (on Linux, letter case counts: a loose
// "Scripts/x.bot" is not "scripts/x.bot"). Paths holding ".." or "::" are
// never found.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip;

// One zip archive opened read-only through libzip.
class GameArchive {
 public:
  // Archive members larger than this are never read.
  static constexpr std::uint64_t kMaxMemberBytes = 64ull * 1024 * 1024;
  // An archive whose directory states more members than the engine reads from
  // one archive (its zip reader counts them in 16 bits), or whose directory is
  // larger than kMaxDirectoryBytes, is refused before the directory is read:
  // libzip would hold all of it in memory. The game's own archives have a few
  // thousand members and directories of a few hundred KiB.
  static constexpr std::uint64_t kMaxMembers = 65535;
  static constexpr std::uint64_t kMaxDirectoryBytes = 4ull * 1024 * 1024;

  struct Member {
    std::string name;  // the bytes of its name in the archive
    std::uint64_t size = 0;
    bool folder = false;
  };

  ~GameArchive();
  GameArchive(const GameArchive&) = delete;
  GameArchive& operator=(const GameArchive&) = delete;

  // Opens the file at `path` (the file name's bytes); on failure returns
  // nothing and sets `error` to libzip's reason.
  [[nodiscard]] static std::unique_ptr<GameArchive> open(const std::string& path, std::string& error);
  // The same for an archive held in memory.
  [[nodiscard]] static std::unique_ptr<GameArchive> fromBytes(std::string bytes, std::string& error);

  const std::vector<Member>& members() const { return FMembers; }
  // Reads a whole member, checking its length and checksum. Fails with a
  // reason for a member over kMaxMemberBytes, an encrypted or damaged one.
  [[nodiscard]] bool read(std::size_t index, std::string& out, std::string& error);

 private:
  GameArchive() = default;
  [[nodiscard]] bool list(std::string& error);

  zip* FZip = nullptr;
  std::string FBytes;  // the archive itself when opened from memory
  std::vector<Member> FMembers;
};

// The engine's order of two archive names: negative when a loads first.
int enginePathOrder(std::string_view a, std::string_view b);
// A path inside the game as it is matched: ASCII letters in lower case, '\' as '/'.
std::string gamePath(std::string_view path);
// ASCII letters in lower case, as the game compares names and paths.
std::string asciiLower(std::string_view text);

class GameFiles {
 public:
  // Whether an archive member (its path as gamePath gives it) is kept at all.
  using Wanted = std::function<bool(std::string_view path)>;
  // Called before each archive is opened, with its file name and its number
  // and the number of archives of that pass.
  using Progress = std::function<void(const std::string& archive, int number, int count)>;

  // At most kMaxKept archive members are kept in all; the rest are left out,
  // with one line. A game's data has some thousands of the files the import
  // reads, and every one kept costs memory until the run ends.
  static constexpr std::size_t kMaxKept = 65536;
  // The bytes inflated from archives are bounded, from one archive and from
  // all of them together, whatever their members state: a small archive can
  // name one large compressed block under many names. The files the import
  // reads from a whole game (scripts, levelshots, icons) inflate to some tens
  // of MiB.
  static constexpr std::uint64_t kMaxInflatedPerArchive = 256ull * 1024 * 1024;
  static constexpr std::uint64_t kMaxInflatedTotal = 1024ull * 1024 * 1024;
  // Told once for an archive refused past a bound: its path and why. Every
  // later read from it (past the total: from any archive) fails with an
  // empty reason.
  using Refused = std::function<void(const std::string& archive, const std::string& why)>;

  explicit GameFiles(Wanted wanted);

  // Adds a data folder above those added before. Archives that cannot be
  // opened are passed over with a line each in `problems`; a folder that
  // does not exist or cannot be listed gives one line. Returns whether the
  // folder could be listed.
  bool addFolder(const std::string& folder, std::vector<std::string>& problems,
                 const Progress& progress = {});

  // Where the engine finds a file.
  struct Source {
    int archive = -1;        // index into archives(); -1 for a loose file
    std::size_t member = 0;  // its index in the archive
    std::string name;        // the member's own name, or the loose file's path
    std::uint64_t size = 0;
    std::size_t rank = 0;  // higher wins: the order in which sources were added
  };
  // The file the engine opens for a path as the game names it ("maps/x.bsp").
  const Source* find(std::string_view path) const;
  // The names the engine lists for a folder and an extension (as the game's
  // scripts/*.bot): file names relative to the folder, in the engine's order.
  // It goes through the places in search order; from an archive it takes, in
  // member order, the members below the folder at most two folders deeper,
  // named in lower case; from a data folder or pk3dir folder, the files right
  // in its folder of that name (no subfolders), in the order the operating
  // system lists them. Names ending in the extension (letter case aside) count;
  // a name already listed (letter case aside) is not listed again; at most 4095.
  std::vector<std::string> list(std::string_view folder, std::string_view extension) const;
  // Every kept archive member path, sorted, with the archive member that wins
  // among the archives.
  const std::map<std::string, Source, std::less<>>& files() const { return FFiles; }
  const std::vector<std::string>& archives() const { return FArchives; }

  // Reads a file; the last archive read from stays open for the next read.
  // A loose file that is not a regular file (a FIFO, a device) is refused.
  // A read fails with an empty `error` when its archive was refused (and
  // told, once) or the run was cancelled: there is nothing more to say.
  [[nodiscard]] bool read(const Source& source, std::string& out, std::string& error);

  void onRefused(Refused refused) { FOnRefused = std::move(refused); }
  // Other bounds than the usual ones (tests use small ones).
  void setInflateBounds(std::uint64_t perArchive, std::uint64_t total) {
    FMaxPerArchive = perArchive;
    FMaxTotal = total;
  }
  // Once the flag is set, every read and every archive still to open fails.
  void setCancel(const std::atomic<bool>* flag) { FCancel = flag; }
  bool cancelled() const { return FCancel && FCancel->load(); }
  // The file as messages name it: "<archive>: <member>" or the loose path.
  std::string describe(const Source& source) const;

 private:
  // One place the engine searches: an archive, or a folder of loose files
  // (a data folder or a pk3dir folder).
  struct Place {
    int archive = -1;
    std::string folder;  // for loose files: its path, ending in '/'
    std::vector<std::pair<std::string, std::size_t>> members;  // kept: name, index
  };

  Wanted FWanted;
  std::vector<std::string> FArchives;
  std::vector<Place> FPlaces;  // in the order added; searched from the last
  std::map<std::string, Source, std::less<>> FFiles;
  mutable std::map<std::string, Source, std::less<>> FLoose;  // loose files found, by path
  int FOpenIndex = -1;
  std::unique_ptr<GameArchive> FOpen;
  // Bytes inflated per archive (by index) and in all; refused archives.
  std::vector<std::uint64_t> FInflated;
  std::vector<bool> FRefused;
  std::uint64_t FInflatedTotal = 0;
  std::uint64_t FMaxPerArchive = kMaxInflatedPerArchive, FMaxTotal = kMaxInflatedTotal;
  bool FTotalSpent = false;
  Refused FOnRefused;
  const std::atomic<bool>* FCancel = nullptr;
  // The members kept so far, against kMaxKept, and where the line goes (the
  // problems of the addFolder running: members are kept only there).
  struct Budget {
    std::size_t kept = 0;
    std::vector<std::string>* problems = nullptr;
  };
  std::shared_ptr<Budget> FBudget = std::make_shared<Budget>();
};
