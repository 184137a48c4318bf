#pragma once
// The files of the game's data folders, found the way the engine finds them.
//
// A data folder holds pk3 archives (zip files) and loose files. The engine
// loads a folder's archives sorted by name (letters without regard to case,
// '\' and ':' taken as '/', bytes compared as signed characters) and puts the
// folder's loose files above them; a later archive wins over an earlier one,
// and a data folder searched later wins over one searched earlier, as a home
// folder does over the base folder. Paths inside the game are matched without
// regard to letter case, with '\' taken as '/'.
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
  static std::unique_ptr<GameArchive> open(const std::string& path, std::string& error);
  // The same for an archive held in memory.
  static std::unique_ptr<GameArchive> fromBytes(std::string bytes, std::string& error);

  const std::vector<Member>& members() const { return FMembers; }
  // Reads a whole member, checking its length and checksum. Fails with a
  // reason for a member over kMaxMemberBytes, an encrypted or damaged one.
  bool read(std::size_t index, std::string& out, std::string& error);

 private:
  GameArchive() = default;
  bool list(std::string& error);

  zip* FZip = nullptr;
  std::string FBytes;  // the archive itself when opened from memory
  std::vector<Member> FMembers;
};

// The engine's order of two archive names: negative when a loads first.
int enginePathOrder(std::string_view a, std::string_view b);
// A path inside the game as it is matched: ASCII letters in lower case, '\' as '/'.
std::string gamePath(std::string_view path);

class GameFiles {
 public:
  // Whether a path (as gamePath gives it) is kept at all.
  using Wanted = std::function<bool(std::string_view path)>;
  // Called before each archive is opened, with its file name and its number
  // and the number of archives of that pass.
  using Progress = std::function<void(const std::string& archive, int number, int count)>;

  // At most kMaxKept archive members are kept in all; the rest are left out,
  // with one line. A game's data has some thousands of the files the import
  // reads, and every one kept costs memory until the run ends.
  static constexpr std::size_t kMaxKept = 65536;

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
  const Source* find(std::string_view path) const;
  // Every kept path, sorted, with the source that wins.
  const std::map<std::string, Source, std::less<>>& files() const { return FFiles; }
  const std::vector<std::string>& archives() const { return FArchives; }

  // Reads a file; the last archive read from stays open for the next read.
  bool read(const Source& source, std::string& out, std::string& error);
  // The file as messages name it: "<archive>: <member>" or the loose path.
  std::string describe(const Source& source) const;

 private:
  void addLoose(const std::string& folder, const std::string& relative, int depth);

  Wanted FWanted;
  std::vector<std::string> FArchives;
  std::map<std::string, Source, std::less<>> FFiles;
  std::size_t FRank = 0;
  int FOpenIndex = -1;
  std::unique_ptr<GameArchive> FOpen;
  // The members kept so far, against kMaxKept, and where the line goes (the
  // problems of the addFolder running: members are kept only there).
  struct Budget {
    std::size_t kept = 0;
    std::vector<std::string>* problems = nullptr;
  };
  std::shared_ptr<Budget> FBudget = std::make_shared<Budget>();
};
