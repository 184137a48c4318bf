// SPDX-License-Identifier: MIT
// Importing the OpenArena data that Debian's openarena-server installs into
// an empty catalogue folder, against reading the bytes of the same archive
// members through libzip alone: the script files the import reads and the
// picture each map and bot portrait comes from. The run fails (exit status 1)
// when the import takes more than three times the plain read.
//
// A hostile case stands beside it: a pk3 of some hundred KiB whose 250 maps
// each name four levelshots pointing at one 20 MiB block (about 20 GB if each
// name were inflated). The import tool runs on it as a program; its wall time
// and peak memory must stay under 5 s and 128 MiB, and are shown as a ratio to
// the plain OpenArena import.
//
// Ratios use CPU time, as the other benchmarks do; the import also waits for
// each file it writes to reach the disk (the safe save), which the wall-clock
// figures printed beside show.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <fcntl.h>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gamedata/GameFiles.h"
#include "gamedata/Import.h"
#include "tests/support/BombArchive.h"

extern char** environ;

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

// The bomb, imported in this process.
void BM_ImportBomb(benchmark::State& state) {
  static QTemporaryDir dir;
  static const bool made =
      BombArchive::write(dir.filePath(QStringLiteral("data/bomb.pk3")), 250, 20u << 20);
  if (!made) {
    state.SkipWithError("cannot write the bomb");
    return;
  }
  Quiet quiet;
  Import::Outcome outcome;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir home;
    Import::Options options;
    options.ini = QFile::encodeName(home.filePath(QStringLiteral("KORVENTA.INI"))).toStdString();
    options.folders = {QFile::encodeName(dir.filePath(QStringLiteral("data"))).toStdString()};
    state.ResumeTiming();
    outcome = Import::run(options, quiet);
  }
  if (outcome.archivesRefused != 1) state.SkipWithError("the bomb was not refused");
}

// How soon a cancel stops a run: five bombs, the flag set 300 ms in.
double secondsToCancel() {
  QTemporaryDir dir;
  for (int i = 0; i < 5; ++i)
    if (!BombArchive::write(dir.filePath(QStringLiteral("data/bomb%1.pk3").arg(i)), 250, 20u << 20))
      return -1;
  std::atomic<bool> cancel{false};
  Import::Options options;
  options.ini = QFile::encodeName(dir.filePath(QStringLiteral("home/KORVENTA.INI"))).toStdString();
  options.folders = {QFile::encodeName(dir.filePath(QStringLiteral("data"))).toStdString()};
  options.cancel = &cancel;
  Quiet quiet;
  Import::Outcome outcome;
  std::thread run([&] { outcome = Import::run(options, quiet); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  cancel = true;
  run.join();
  return outcome.cancelled ? double(clock.elapsed()) / 1e3 : -1;
}

// The import tool on the bomb as a program: wall seconds and peak KiB.
struct ToolRun {
  double seconds = -1;
  long peakKiB = -1;
};
ToolRun runToolOnBomb() {
  QTemporaryDir dir;
  const QString data = dir.filePath(QStringLiteral("data"));
  if (!BombArchive::write(data + QStringLiteral("/bomb.pk3"), 250, 20u << 20)) return {};
  std::vector<std::string> all = {
      TARVENOL_IMPORT_TOOL, "--ini",
      QFile::encodeName(dir.filePath(QStringLiteral("home/KORVENTA.INI"))).toStdString(),
      QFile::encodeName(data).toStdString()};
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  QElapsedTimer clock;
  clock.start();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  return {double(clock.elapsed()) / 1e3, usage.ru_maxrss};
}

BENCHMARK(BM_ImportBomb)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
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

  // The hostile case as a program, against its goals.
  const ToolRun bomb = runToolOnBomb();
  bool failed = false;
  std::printf("\nHostile pk3 (250 maps x 4 levelshots on one 20 MiB block), the tool as a program:\n");
  std::printf("  wall time:   %8.2f s   (goal: under 5 s)\n", bomb.seconds);
  std::printf("  peak memory: %8.1f MiB (goal: under 128 MiB)\n", double(bomb.peakKiB) / 1024);
  if (bomb.seconds < 0 || bomb.seconds >= 5 || bomb.peakKiB >= 128 * 1024) {
    std::printf("FAILED: the hostile pk3 is past its goals\n");
    failed = true;
  }
  const double cancelled = secondsToCancel();
  std::printf("  a cancel 300 ms into five of them stops the run in %.2f s (goal: under 1 s)\n",
              cancelled);
  if (cancelled < 0 || cancelled >= 1) {
    std::printf("FAILED: a cancel does not stop the run within a second\n");
    failed = true;
  }
  const auto read = collector.seconds.find("BM_ReadMembers");
  const auto import = collector.seconds.find("BM_Import");
  const auto hostile = collector.seconds.find("BM_ImportBomb");
  if (import != collector.seconds.end() && hostile != collector.seconds.end())
    std::printf("hostile pk3 / OpenArena import (wall): %.2f\n",
                hostile->second.second / import->second.second);
  if (read == collector.seconds.end() || import == collector.seconds.end()) return failed ? 1 : 0;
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
  return failed ? 1 : 0;
}
