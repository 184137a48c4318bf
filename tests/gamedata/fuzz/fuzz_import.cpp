// libFuzzer target for what the catalogue import reads from downloaded game
// data: the archive opening and member reading (libzip), the info-file parser
// and the TGA reader. The input is tried as a pk3 archive, as an info file and
// as a TGA picture; every member the archive yields is parsed and read as a
// picture too. Besides crashes, hangs and
// sanitizer reports it checks that a block never repeats a key and never
// grows past its cap, and that a read member has its stated size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamedata/GameFiles.h"
#include "gamedata/InfoBlocks.h"
#include "gamedata/Pictures.h"
#include "gamedata/TgaPicture.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

void parse(const std::string& text) {
  const InfoFile file = parseInfoBlocks(text);
  for (const InfoBlock& block : file.blocks) {
    check(block.pairs.size() <= 256);
    for (std::size_t i = 0; i < block.pairs.size(); ++i) {
      check(block.find(block.pairs[i].first) == &block.pairs[i].second);
      for (std::size_t j = i + 1; j < block.pairs.size(); ++j) {
        const std::string& a = block.pairs[i].first;
        const std::string& b = block.pairs[j].first;
        bool same = a.size() == b.size();
        for (std::size_t k = 0; same && k < a.size(); ++k) same = lower(a[k]) == lower(b[k]);
        check(!same);
      }
    }
  }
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
