// Decoding sixteen 512 x 512 pictures (a full Free for all line-up of
// portraits) at full size, and straight to the 57 x 57 portrait frame.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "editing/JpegLoader.h"
#include "tests/editing/JpegFixtures.h"

namespace {

const std::vector<std::string>& pictures() {
  static QTemporaryDir dir;
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> list;
    for (const QString& p : JpegFixtures::writePhotoSet(dir.path(), 16, 512))
      list.push_back(p.toStdString());
    return list;
  }();
  return paths;
}

void decodeAll(benchmark::State& state, QSize frame) {
  const auto& paths = pictures();
  for (auto _ : state) {
    for (const std::string& path : paths) {
      Jpeg::Result r = Jpeg::load(path, frame);
      if (!r.ok()) state.SkipWithError(qPrintable(r.error));
      benchmark::DoNotOptimize(r.image.constBits());
    }
  }
}

void BM_Decode16FullSize(benchmark::State& state) { decodeAll(state, QSize()); }
void BM_Decode16To57x57(benchmark::State& state) { decodeAll(state, QSize(57, 57)); }

BENCHMARK(BM_Decode16FullSize)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Decode16To57x57)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
