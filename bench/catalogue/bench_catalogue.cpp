// SPDX-License-Identifier: MIT
// Loading a large catalogue: the load time, the time to merely read the file,
// and how the load grows from 5,000 to 10,000 maps and bots. The run fails
// (exit status 1) when the growth is not linear (ratio above 2.3) or the load
// takes more than ten times the plain read.
//
// The plain read is reading the file into the list of its lines (BM_ReadLines),
// the least any line-oriented reader does; the bare byte copy (BM_ReadFile) is
// reported beside it. Ratios use CPU time, which a busy machine disturbs less
// than wall-clock time.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

namespace {

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// A catalogue of n maps and n bots, written once per size.
QString catalogueFile(int n) {
  const QString path = folder().filePath(QStringLiteral("KORVENTA-%1.INI").arg(n));
  if (QFile::exists(path)) return path;
  std::string text = "[Options]\r\nname=Player\r\n\r\n[Maps]\r\n";
  char line[160];
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "map%05d=\"Map Number %05d\",%d,%d,%d\r\n", i, i, i % 2,
                  i % 3 == 0, i % 5 != 0);
    text += line;
  }
  text += "\r\n[Bots]\r\n";
  for (int i = 0; i < n; ++i) {
    std::snprintf(line, sizeof line, "Bot%05d=%d,model%05d_default\r\n", i, i % 4 != 0, i);
    text += line;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()))
    std::abort();
  return path;
}

void BM_ReadFile(benchmark::State& state) {
  const QString path = catalogueFile(int(state.range(0)));
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open");
    QByteArray bytes = file.readAll();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// Reading the file into a list of its lines, the least a line-oriented reader
// does before looking at any line.
void BM_ReadLines(benchmark::State& state) {
  const QString path = catalogueFile(int(state.range(0)));
  for (auto _ : state) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) state.SkipWithError("cannot open");
    const QByteArray bytes = file.readAll();
    std::vector<std::string> lines;
    const std::string_view data(bytes.constData(), std::size_t(bytes.size()));
    for (std::size_t pos = 0; pos < data.size();) {
      std::size_t nl = data.find('\n', pos);
      if (nl == std::string_view::npos) nl = data.size();
      lines.emplace_back(data.substr(pos, nl - pos));
      pos = nl + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_LoadCatalogue(benchmark::State& state) {
  const QString path = catalogueFile(int(state.range(0)));
  for (auto _ : state) {
    TCatalogue c = ParseCatalogue(IniFile::load(path));
    if (c.Maps.size() != std::size_t(state.range(0)) || !c.Messages.empty())
      state.SkipWithError("wrong catalogue");
    benchmark::DoNotOptimize(c.Maps.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

#define SIZES Arg(5000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(5)
BENCHMARK(BM_ReadFile)->SIZES;
BENCHMARK(BM_ReadLines)->SIZES;
BENCHMARK(BM_LoadCatalogue)->SIZES;
#undef SIZES

// Keeps the median time per iteration of each benchmark so the ratios can be
// checked at the end; the median of several rounds rides out a busy machine.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred)
        seconds[run.run_name.function_name + "/" + run.run_name.args] =
            run.GetAdjustedCPUTime() / 1e6;  // reported in microseconds
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
#ifdef __GLIBC__
  // glibc moves its trim and mmap thresholds as blocks are freed, so one size
  // may hand its memory back to the system after every round (and fault it
  // in again) while the other keeps it. Fixed thresholds give both sizes the
  // same allocator behaviour and keep the growth figure about the loader.
  mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
#endif
  catalogueFile(5000);  // written before any timing
  catalogueFile(10000);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  const auto& s = collector.seconds;
  const auto find = [&](const char* name) {
    const auto it = s.find(name);
    return it == s.end() ? 0.0 : it->second;
  };
  const double load5 = find("BM_LoadCatalogue/5000"), load10 = find("BM_LoadCatalogue/10000");
  const double lines10 = find("BM_ReadLines/10000"), bytes10 = find("BM_ReadFile/10000");
  if (load5 <= 0 || load10 <= 0 || lines10 <= 0) return 0;  // a filtered run: nothing to check
  const double growth = load10 / load5, overRead = load10 / lines10;
  std::printf("\nCPU time, 10,000 maps and 10,000 bots:\n");
  std::printf("  load:                       %8.3f ms\n", load10 * 1e3);
  std::printf("  plain read (file to lines): %8.3f ms\n", lines10 * 1e3);
  if (bytes10 > 0) std::printf("  bytes only:                 %8.3f ms\n", bytes10 * 1e3);
  std::printf("growth 5,000 -> 10,000:  %.2f (at most 2.3)\n", growth);
  std::printf("load / plain read:       %.2f (at most 10)\n", overRead);
  bool ok = true;
  if (growth > 2.3) {
    std::printf("FAILED: the load does not grow linearly\n");
    ok = false;
  }
  if (overRead > 10) {
    std::printf("FAILED: the load takes more than ten times the plain read\n");
    ok = false;
  }
  return ok ? 0 : 1;
}
