// SPDX-License-Identifier: MIT
// Ticking a bot in a Free for all list that already holds 15, with 16
// portraits of 512 x 512 pixels on disk, against decoding the same 16 files
// at full size; and a rules switch between the two groups with ten slots in
// use. The window is built offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListWidgetItem>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "platform/Platform.h"
#include "pictures/JpegLoader.h"
#include "tests/editing/JpegFixtures.h"
#include "ui/Dialogs.h"
#include "ui/TForm1.h"
#include "ui/Widgets.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kBots = 20;
constexpr int kSize = 512;

QString portrait(const QTemporaryDir& dir, int b) {
  return dir.path() + QStringLiteral("/players/m%1_default.jpg").arg(b);
}

// A catalogue of 20 team-capable bots and 6 maps, every picture 512 x 512.
struct Setup {
  QTemporaryDir dir;
  Setup() {
    QByteArray ini = "[Maps]\n";
    for (int m = 0; m < 6; ++m) {
      ini += "map" + QByteArray::number(m) + "=Map,1,1,1\n";
      JpegFixtures::writePhotoJpeg(dir.path() + QStringLiteral("/maps/map%1.jpg").arg(m), kSize,
                                   kSize, 100u + unsigned(m));
    }
    ini += "[Bots]\n";
    for (int b = 0; b < kBots; ++b) {
      ini += "Bot" + QByteArray::number(b) + "=1,m" + QByteArray::number(b) + "_default\n";
      for (const char* variant : {"default", "red", "blue"})
        JpegFixtures::writePhotoJpeg(
            dir.path() + QStringLiteral("/players/m%1_%2.jpg").arg(b).arg(QLatin1String(variant)),
            kSize, kSize, 1000u + unsigned(b));
    }
    QFile file(dir.path() + QStringLiteral("/KORVENTA.INI"));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the catalogue");
    file.write(ini);
    file.close();
    Platform::setDataFolderOverride(dir.path());
    Dialogs::setTestMode(true);
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

template <class T>
T* control(const TForm1& w, const QString& name) {
  T* found = w.findChild<T*>(name);
  if (!found) qFatal("no control %s", qPrintable(name));
  return found;
}

// The map page's red list, showing the slot on show.
TCheckListBox* redList(const TForm1& w) {
  return control<TCheckListBox>(w, QStringLiteral("CheckListBoxRed"));
}

// Brings a slot's page to the front, as a click on its tab does.
void showSlot(const TForm1& w, int slot) {
  control<QTabWidget>(w, QStringLiteral("PageControl2"))->setCurrentIndex(slot);
}

void userTick(TCheckListBox* list, int item, bool ticked) {
  // Through the list's items, as its view does for a click.
  list->items()->setData(list->items()->index(item), ticked ? Qt::Checked : Qt::Unchecked,
                         Qt::CheckStateRole);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// The 16 portraits of the full list decoded at full size, once; median of
// `rounds` rounds, in seconds.
double fullSizeDecode(const QTemporaryDir& dir, int rounds) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int b = 0; b < 16; ++b) {
      Jpeg::Result result = Jpeg::load(QFile::encodeName(portrait(dir, b)).toStdString());
      if (!result.ok()) qFatal("cannot decode a portrait");
      benchmark::DoNotOptimize(result.image.constBits());
    }
    times.push_back(seconds(start, Clock::now()));
  }
  return median(times);
}

// The 16th tick. With `newPortrait`, the 16th bot's portrait file is written
// anew before every tick (another picture each time), so it has to be read
// and decoded; otherwise it is the picture the list showed the time before.
void tickSixteenth(benchmark::State& state, bool newPortrait) {
  Setup& s = setup();
  auto w = std::make_unique<TForm1>();
  w->findChild<TRadioGroup*>(QStringLiteral("RadioGroup1"))->button(0)->click();  // Free for all
  TCheckListBox* list = redList(*w);
  for (int b = 0; b < 15; ++b) userTick(list, b, true);
  const QString sixteenth = portrait(s.dir, 15);
  unsigned seed = 5000;

  std::vector<double> times;
  for (auto _ : state) {
    state.PauseTiming();
    if (newPortrait) JpegFixtures::writePhotoJpeg(sixteenth, kSize, kSize, ++seed);
    state.ResumeTiming();
    const auto start = Clock::now();
    userTick(list, 15, true);
    times.push_back(seconds(start, Clock::now()));
    state.PauseTiming();
    if (w->cycle().lineup(0, Team::Red).size() != 16 ||
        control<TImage>(*w, QStringLiteral("ImageBlue8"))->isFree())
      qFatal("the 16th portrait is missing");
    userTick(list, 15, false);
    state.ResumeTiming();
  }
  const double handler = median(times);
  const double decode = fullSizeDecode(s.dir, 15);
  state.counters["handler_median_ms"] = handler * 1e3;
  state.counters["full_decode_16_ms"] = decode * 1e3;
  state.counters["handler_to_decode"] = handler / decode;
  if (handler > decode / 5)
    state.SkipWithError("the handler takes more than a fifth of the full-size decode");
}

void BM_TickSixteenthPortraitSeenBefore(benchmark::State& state) { tickSixteenth(state, false); }
void BM_TickSixteenthNewPortrait(benchmark::State& state) { tickSixteenth(state, true); }

void BM_DecodeSixteenFullSize(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    for (int b = 0; b < 16; ++b) {
      Jpeg::Result result = Jpeg::load(QFile::encodeName(portrait(s.dir, b)).toStdString());
      benchmark::DoNotOptimize(result.image.constBits());
    }
  }
}

// Free for all and Team Deathmatch by turns, ten slots in use, four bots
// ticked in every slot before each switch.
void BM_RulesSwitchBetweenGroups(benchmark::State& state) {
  setup();
  auto w = std::make_unique<TForm1>();
  control<QSlider>(*w, QStringLiteral("TrackBar1"))->setValue(10);
  int rules = 2;
  for (auto _ : state) {
    state.PauseTiming();
    for (int slot = 0; slot < 10; ++slot) {
      showSlot(*w, slot);
      for (int b = 0; b < 4; ++b) userTick(redList(*w), slot + b, true);
    }
    rules = rules == 2 ? 0 : 2;
    state.ResumeTiming();
    w->findChild<TRadioGroup*>(QStringLiteral("RadioGroup1"))->button(rules)->click();
  }
  if (!Dialogs::shown().empty()) state.SkipWithError("a box was shown");
}

BENCHMARK(BM_TickSixteenthPortraitSeenBefore)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_TickSixteenthNewPortrait)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_DecodeSixteenFullSize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RulesSwitchBetweenGroups)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
