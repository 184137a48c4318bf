// SPDX-License-Identifier: MIT
// Sixteen 512 x 512 pictures (a full Free for all line-up of portraits):
// decoded at full size, decoded straight to the 57 x 57 portrait frame, and
// loaded again through the picture cache once they have been shown.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "pictures/JpegLoader.h"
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

// What a redraw of sixteen portraits costs once they have been shown: each
// file is read again and compared, none is decoded.
void BM_Load16To57x57Remembered(benchmark::State& state) {
  Jpeg::PictureCache cache;
  const auto& paths = pictures();
  for (const std::string& path : paths) cache.load(path, QSize(57, 57));
  for (auto _ : state)
    for (const std::string& path : paths)
      benchmark::DoNotOptimize(cache.load(path, QSize(57, 57)).image.constBits());
}

BENCHMARK(BM_Decode16FullSize)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Decode16To57x57)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Load16To57x57Remembered)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
