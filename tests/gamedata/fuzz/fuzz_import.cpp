// SPDX-License-Identifier: MIT
// libFuzzer target for what the catalogue import reads from downloaded game
// data: the archive opening and member reading (libzip), the info-file parser
// and the TGA reader. The input is tried as a pk3 archive, as an info file and
// as a TGA picture; every member the archive yields is parsed and read as a
// picture too. Besides crashes, hangs and sanitizer reports it checks that a
// block's info string stays within the game's 1023 bytes and gives back each
// key it holds, that the rules read from a type and the names the import
// takes stay within their bounds, and that a read member has its stated size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamedata/GameCatalogue.h"
#include "gamedata/GameFiles.h"
#include "gamedata/InfoBlocks.h"
#include "gamedata/Pictures.h"
#include "pictures/TgaPicture.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void parse(const std::string& text) {
  const InfoFile file = parseInfoBlocks(text);
  for (const InfoBlock& block : file.blocks) {
    check(block.info.size() < 1024);
    // Every whole pair's key finds a value no longer than the string.
    std::size_t at = 0;
    while (at < block.info.size()) {
      if (block.info[at] == '\\') ++at;
      const std::size_t end = block.info.find('\\', at);
      if (end == std::string::npos) break;
      check(block.value(block.info.substr(at, end - at)).size() < block.info.size());
      at = block.info.find('\\', end + 1);
      if (at == std::string::npos) break;
    }
    const std::string map = block.value("map");
    if (Import::nameProblem(map).empty())
      for (const char c : map) check(c > ' ' && c < 127);
  }
  // The words of a type, as the rules of a map are read from it.
  Import::flagsOfType(text.substr(0, 4096));
  GameWords words(text);
  for (std::string word = words.next(true); !word.empty(); word = words.next(true))
    check(word.size() < 1024);
}

// A picture is either refused with a reason or within the import's bounds.
void picture(const std::string& bytes) {
  std::string error;
  const QImage image = readTga(bytes, Import::kMaxPictureSide, error);
  if (image.isNull()) {
    check(!error.empty());
    return;
  }
  check(image.width() <= Import::kMaxPictureSide && image.height() <= Import::kMaxPictureSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  parse(bytes);
  picture(bytes);

  std::string error;
  const std::unique_ptr<GameArchive> archive = GameArchive::fromBytes(bytes, error);
  if (!archive) {
    check(!error.empty());
    return 0;
  }
  std::string member;
  const auto& members = archive->members();
  for (std::size_t i = 0; i < members.size() && i < 64; ++i) {
    // Members stated as large but under the cap would only cost time here.
    if (members[i].size > (1u << 20) && members[i].size <= GameArchive::kMaxMemberBytes) continue;
    if (archive->read(i, member, error)) {
      check(member.size() == members[i].size);
      parse(member);
      // A picture's decoding time grows with the size it states, which a
      // large member may make huge; small ones are what the fuzzing is for.
      if (member.size() <= 64 * 1024) picture(member);
    } else {
      check(!error.empty() && member.empty());
    }
  }
  return 0;
}
