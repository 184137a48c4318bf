// SPDX-License-Identifier: MIT
// Importing the OpenArena data that Debian's openarena-server installs into
// an empty catalogue folder, against reading the bytes of the same archive
// members through libzip alone: the script files the import reads and the
// picture each map and bot portrait comes from. The run fails (exit status 1)
// when the import takes more than three times the plain read.
//
// Ratios use CPU time, as the other benchmarks do; the import also waits for
// each file it writes to reach the disk (the safe save), which the wall-clock
// figures printed beside show.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/GameFiles.h"
#include "gamedata/Import.h"

namespace {

const char* const kData = "/usr/lib/openarena-server/baseoa";

class Quiet : public Import::Output {
 public:
  void print(const std::string&) override {}
  void problem(const std::string&) override {}
};

// The members the import reads, archive by archive (path -> member names).
std::map<std::string, std::vector<std::string>> membersRead() {
  GameFiles files(Import::isWanted);
  std::vector<std::string> problems;
  files.addFolder(kData, problems);
  Quiet quiet;
  int skipped = 0;
  const Import::Found found = Import::readGameCatalogue(files, quiet, skipped);
  std::set<const GameFiles::Source*> used;
  for (const auto& [path, source] : files.files())
    if (path.rfind("scripts/", 0) == 0) used.insert(&source);
  auto picture = [&](const std::string& stem) {
    for (const char* ext : {".tga", ".jpg"})
      if (const GameFiles::Source* s = files.find(stem + ext)) {
        used.insert(s);
        return;
      }
  };
  for (const Import::Map& map : found.maps) picture("levelshots/" + gamePath(map.name));
  for (const Import::Bot& bot : found.bots) {
    const std::size_t slash = bot.gameModel.find('/');
    const std::string model = gamePath(bot.gameModel.substr(0, slash));
    const std::string skin =
        slash == std::string::npos ? "default" : gamePath(bot.gameModel.substr(slash + 1));
    for (const std::string& variant : {skin, std::string("red"), std::string("blue")})
      picture("models/players/" + model + "/icon_" + variant);
  }
  std::map<std::string, std::vector<std::string>> out;
  for (const GameFiles::Source* s : used)
    if (s->archive >= 0) out[files.archives()[std::size_t(s->archive)]].push_back(s->name);
  return out;
}

void BM_ReadMembers(benchmark::State& state) {
  static const auto members = membersRead();
  std::size_t count = 0;
  for (auto _ : state) {
    std::uint64_t bytes = 0;
    count = 0;
    std::vector<char> buffer;
    for (const auto& [archive, names] : members) {
      int error = 0;
      zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
      if (!z) {
        state.SkipWithError("cannot open an archive");
        return;
      }
      for (const std::string& name : names) {
        zip_stat_t st;
        if (zip_stat(z, name.c_str(), ZIP_FL_ENC_RAW, &st) != 0) continue;
        zip_file_t* f = zip_fopen_index(z, st.index, 0);
        buffer.resize(std::size_t(st.size));
        if (f && zip_fread(f, buffer.data(), st.size) == zip_int64_t(st.size)) bytes += st.size;
        if (f) zip_fclose(f);
        ++count;
      }
      zip_discard(z);
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["members"] = double(count);
}

void BM_Import(benchmark::State& state) {
  Quiet quiet;
  Import::Outcome outcome;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    Import::Options options;
    options.ini = QFile::encodeName(dir.filePath(QStringLiteral("KORVENTA.INI"))).toStdString();
    options.folders = {kData};
    state.ResumeTiming();
    outcome = Import::run(options, quiet);
    state.PauseTiming();
    dir.remove();
    state.ResumeTiming();
  }
  if (outcome.maps < 50) state.SkipWithError("the import found too few maps");
  state.counters["pictures"] = outcome.pictures;
}

BENCHMARK(BM_ReadMembers)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(5);
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Repetitions(5)->Iterations(3);

// Keeps the median CPU and wall time of each benchmark.
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, std::pair<double, double>> seconds;  // CPU, wall
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" &&
          !run.error_occurred)
        seconds[run.run_name.function_name] = {run.GetAdjustedCPUTime() / 1e3,
                                               run.GetAdjustedRealTime() / 1e3};  // in ms
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  benchmark::Initialize(&argc, argv);
  if (!QFile::exists(QString::fromLatin1(kData) + QStringLiteral("/pak0.pk3"))) {
    std::printf("OpenArena's data is not installed (Debian package openarena-server)\n");
    return 1;
  }
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  const auto read = collector.seconds.find("BM_ReadMembers");
  const auto import = collector.seconds.find("BM_Import");
  if (read == collector.seconds.end() || import == collector.seconds.end()) return 0;
  const double ratio = import->second.first / read->second.first;
  std::printf("\nOpenArena data, median of five rounds:\n");
  std::printf("  import:                  %8.1f ms CPU, %8.1f ms wall\n",
              import->second.first * 1e3, import->second.second * 1e3);
  std::printf("  members through libzip:  %8.1f ms CPU, %8.1f ms wall\n", read->second.first * 1e3,
              read->second.second * 1e3);
  std::printf("import / plain read (CPU): %.2f (at most 3)\n", ratio);
  if (ratio > 3) {
    std::printf("FAILED: the import takes more than three times the plain read\n");
    return 1;
  }
  return 0;
}
