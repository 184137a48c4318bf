// SPDX-License-Identifier: MIT
// Start-up time of the program against a bare Qt window, measured the way a
// user sees it: from the moment the process is started until its window is on
// the screen with its first picture drawn.
//
// The benchmark starts its own Xvfb server and, in interleaved rounds, starts
//   - bench_bare_window: a bare QMainWindow of the same size with one tab page,
//   - q3a-tarvenol beside the bundled sample catalogue and its pictures,
//   - q3a-tarvenol beside a catalogue of 3,000 maps and 1,000 bots with a
//     picture for every map and portrait,
//   - both of these again with a remembered cycle of 32 maps (Team
//     Deathmatch, eight bots a side on every map),
//   - a new player's first start: q3a-tarvenol alone in a folder, with a
//     fresh empty home (HOME, no XDG_DATA_HOME) for every run and the game as
//     it is installed on the machine (Debian's OpenArena): the program
//     imports the game's maps, bots and pictures before it builds its window,
//     so the window drawn is the window with OpenArena's maps,
// each as a fresh process with QT_QPA_PLATFORM=xcb. Before it starts a
// process it watches the screen's root window as an X client of its own:
//   - every new top-level window gets a DAMAGE object at once, before it can be
//     mapped or drawn, so no drawing is missed;
//   - "mapped" is the MapNotify of the main window (_NET_WM_WINDOW_TYPE_NORMAL)
//     whose _NET_WM_PID is the process;
//   - "drawn" is the first damage to that window after it was mapped: the
//     program has painted its widgets and put the picture into the window.
//     (Qt gives its windows no server-drawn background, so mapping alone
//     reports no damage.)
// The time runs from just before posix_spawn to the X event, on the monotonic
// clock. The process is then killed (so the program never writes its settings
// and every run starts from the same files) and its CPU time, user plus system
// up to that point, is read from wait4.
//
// One round that is not counted warms the caches (the game's archives too);
// then every round runs the cases, in an order that rotates from round to
// round. The medians are printed with the ratios to the bare window; the exit
// status is 1 when a ratio of the drawn times is above its goal (1.3 with the
// sample catalogue, 1.5 with the large one, with or without the long cycle, 8
// for the first start). The first start is left out, with a line that says
// so, when OpenArena is not the one game installed (Debian packages
// openarena and openarena-server).
//
//   bench_startup [--runs N] [--program PATH] [--keep]
//     N rounds, 7 by default; PATH: another build of q3a-tarvenol to time in
//     place of this one (to compare two versions on the same machine);
//     --keep leaves the prepared folders in place and names them, so a case
//     can be started again by hand (under a profiler, say).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/startup/LongCycle.h"
#include "ini/IniFile.h"
#include "gamedata/Installs.h"
#include "tests/editing/JpegFixtures.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
  std::exit(2);
}

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// ---- The X server ----------------------------------------------------------

// A private Xvfb server, stopped when the benchmark ends.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) fail("cannot make a pipe");
    FPid = fork();
    if (FPid < 0) fail("cannot fork");
    if (FPid == 0) {
      // The server ends with the benchmark, also when a failed run ends it
      // early.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) fail("Xvfb did not start (Debian package xvfb)");
    FDisplay = ":" + number;
  }
  ~Xvfb() {
    kill(FPid, SIGTERM);
    waitpid(FPid, nullptr, 0);
  }
  const std::string& display() const { return FDisplay; }

 private:
  pid_t FPid = -1;
  std::string FDisplay;
};

// The benchmark's own connection, watching the root window.
class Watcher {
 public:
  explicit Watcher(const std::string& display) {
    FConn = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(FConn)) fail("cannot connect to " + display);
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(FConn, &xcb_damage_id);
    if (!damage || !damage->present) fail("the X server has no DAMAGE extension");
    FDamageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    free(xcb_damage_query_version_reply(FConn, xcb_damage_query_version(FConn, 1, 1), nullptr));
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(FConn, FRoot, XCB_CW_EVENT_MASK, &mask);
    FPidAtom = atom("_NET_WM_PID");
    FTypeAtom = atom("_NET_WM_WINDOW_TYPE");
    FNormalAtom = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_flush(FConn);
  }
  ~Watcher() { xcb_disconnect(FConn); }

  struct Times {
    double mapped = 0, drawn = 0;
  };

  // Waits for the window of process `pid` to be mapped and drawn; nullopt
  // after `limitMs`.
  std::optional<Times> waitForWindow(pid_t pid, Clock::time_point t0, double limitMs) {
    Times times;
    xcb_window_t window = XCB_NONE;
    while (msSince(t0) < limitMs) {
      xcb_generic_event_t* event = xcb_poll_for_event(FConn);
      if (!event) {
        if (xcb_connection_has_error(FConn)) fail("lost the X server");
        pollfd p{xcb_get_file_descriptor(FConn), POLLIN, 0};
        poll(&p, 1, 50);
        continue;
      }
      const uint8_t type = event->response_type & 0x7f;
      if (type == XCB_CREATE_NOTIFY) {
        // Drawing is tracked from the window's creation on, before it can
        // be mapped.
        auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
        if (e->parent == FRoot && !e->override_redirect) {
          xcb_damage_create(FConn, xcb_generate_id(FConn), e->window,
                            XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
          xcb_flush(FConn);
        }
      } else if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
        auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
        if (e->event == FRoot && !e->override_redirect && pidOf(e->window) == pid &&
            isMainWindow(e->window)) {
          times.mapped = msSince(t0);
          window = e->window;
        }
      } else if (type == FDamageNotify && window != XCB_NONE) {
        auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
        if (e->drawable == window) {
          times.drawn = msSince(t0);
          free(event);
          return times;
        }
      }
      free(event);
    }
    return std::nullopt;
  }

  // Lets the server settle after a process ended: every event so far is read.
  void drain() {
    free(xcb_get_input_focus_reply(FConn, xcb_get_input_focus(FConn), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(FConn)) free(event);
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        FConn, xcb_intern_atom(FConn, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!reply) fail("cannot intern an atom");
    const xcb_atom_t result = reply->atom;
    free(reply);
    return result;
  }

  long pidOf(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        FConn, xcb_get_property(FConn, 0, window, FPidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    long pid = -1;
    if (reply && xcb_get_property_value_length(reply) == 4)
      pid = long(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
    free(reply);
    return pid;
  }

  // A main window, not a dialog (such as the progress of a first start's
  // import, which shows before the main window).
  bool isMainWindow(xcb_window_t window) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        FConn, xcb_get_property(FConn, 0, window, FTypeAtom, XCB_ATOM_ATOM, 0, 1), nullptr);
    bool normal = false;
    if (reply && xcb_get_property_value_length(reply) == 4)
      normal = *static_cast<xcb_atom_t*>(xcb_get_property_value(reply)) == FNormalAtom;
    free(reply);
    return normal;
  }

  xcb_connection_t* FConn = nullptr;
  xcb_window_t FRoot = XCB_NONE;
  uint8_t FDamageNotify = 0;
  xcb_atom_t FPidAtom = XCB_NONE, FTypeAtom = XCB_NONE, FNormalAtom = XCB_NONE;
};

// ---- The programs ----------------------------------------------------------

struct Case {
  Case(const char* caseLabel, QString caseProgram, QString caseLog, double caseGoal,
       QString caseHomes = QString())
      : label(caseLabel),
        program(std::move(caseProgram)),
        log(std::move(caseLog)),
        goal(caseGoal),
        homes(std::move(caseHomes)) {}
  const char* label;
  QString program;
  QString log;  // the process's output, shown when a run fails
  double goal;  // the highest ratio of the drawn time to the bare window's
  // Where a first start's fresh home folders are made, one for each run;
  // empty for a case that keeps the benchmark's own home.
  QString homes;
  int runs = 0;
  std::vector<double> mapped, drawn, cpu;
};

// A new, empty home folder for a first start.
QString freshHome(Case& c) {
  const QString home = c.homes + QStringLiteral("/home%1").arg(c.runs);
  QDir(home).removeRecursively();
  if (!QDir().mkpath(home)) fail("cannot make " + home.toStdString());
  return home;
}

// After a first start: the window was the one of a filled catalogue, not the
// choice between games or a box. The home is removed again.
void checkFirstStart(const Case& c, const QString& home) {
  const IniFile ini =
      IniFile::load(home + QStringLiteral("/.local/share/q3a-tarvenol/KORVENTA.INI"));
  if (ini.keys("Maps").empty() || ini.keys("Bots").empty())
    fail(std::string(c.label) + ": the first start did not fill the catalogue before its window");
  QDir(home).removeRecursively();
}

struct Result {
  double mapped, drawn, cpu;
};

Result runOnce(Case& c, Watcher& watcher, const std::string& display) {
  const QString home = c.homes.isEmpty() ? QString() : freshHome(c);
  ++c.runs;
  std::vector<std::string> env;
  const auto is = [](const char* entry, const char* name) {
    return std::strncmp(entry, name, std::strlen(name)) == 0;
  };
  for (char** e = environ; *e; ++e)
    if (!is(*e, "DISPLAY=") && !is(*e, "QT_QPA_PLATFORM=") &&
        (home.isEmpty() || (!is(*e, "HOME=") && !is(*e, "XDG_DATA_HOME="))))
      env.emplace_back(*e);
  env.push_back("DISPLAY=" + display);
  env.emplace_back("QT_QPA_PLATFORM=xcb");
  if (!home.isEmpty()) env.push_back("HOME=" + QFile::encodeName(home).toStdString());
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  const QByteArray program = QFile::encodeName(c.program);
  const QByteArray log = QFile::encodeName(c.log);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  char* argv[] = {const_cast<char*>(program.constData()), nullptr};

  watcher.drain();
  const Clock::time_point t0 = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, envp.data()) != 0)
    fail("cannot start " + program.toStdString());
  posix_spawn_file_actions_destroy(&actions);
  const std::optional<Watcher::Times> times = watcher.waitForWindow(pid, t0, 30000);
  kill(pid, SIGKILL);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!times) {
    QFile out(c.log);
    out.open(QIODevice::ReadOnly);
    fail(std::string(c.label) + ": no window within 30 s; its output:\n" +
         out.readAll().toStdString());
  }
  if (!home.isEmpty()) checkFirstStart(c, home);
  const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  // A short pause, so the next process does not share the machine with the
  // teardown of this one.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  return {times->mapped, times->drawn, cpu};
}

// The program under test.
QString& programPath() {
  static QString path = QStringLiteral(TARVENOL_PROGRAM);
  return path;
}

void copyProgram(const QString& folder) {
  const QString target = folder + QStringLiteral("/q3a-tarvenol");
  QFile::remove(target);
  if (!QFile::copy(programPath(), target))
    fail("cannot copy " + programPath().toStdString() + " to " + folder.toStdString());
}

// The sample catalogue with its placeholder pictures, drawn by the build's tool.
void prepareSample(const QString& folder) {
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(TARVENOL_SAMPLE_TOOL),
             {QStringLiteral(TARVENOL_SAMPLE_INI), folder});
  if (!tool.waitForFinished(120000) || tool.exitCode() != 0)
    fail("cannot draw the sample pictures");
  copyProgram(folder);
}

// Links `source` as `target` (a copy where links cannot be made).
void linkPicture(const QString& source, const QString& target) {
  if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0 &&
      !QFile::copy(source, target))
    fail("cannot write " + target.toStdString());
}

// 3,000 maps and 1,000 bots, every one offered in every list, with a map
// preview (256 x 192) and the three portraits (128 x 128) of every bot.
void prepareLarge(const QString& folder) {
  QDir().mkpath(folder + QStringLiteral("/maps"));
  QDir().mkpath(folder + QStringLiteral("/players"));
  const QString preview = folder + QStringLiteral("/preview.jpg");
  const QString portrait = folder + QStringLiteral("/portrait.jpg");
  JpegFixtures::writePhotoJpeg(preview, 256, 192, 7);
  JpegFixtures::writePhotoJpeg(portrait, 128, 128, 11);

  QByteArray ini = "[Maps]\r\n";
  char line[128];
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(line, sizeof line, "map%04d=\"Map number %d\",1,%d,%d\r\n", i, i, i % 3 == 0,
                  i % 2 == 0);
    ini += line;
    linkPicture(preview,
                folder + QStringLiteral("/maps/map%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
  }
  ini += "\r\n[Bots]\r\n";
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(line, sizeof line, "Bot%04d=1,model%04d_default\r\n", i, i);
    ini += line;
    for (const char* variant : {"default", "red", "blue"})
      linkPicture(portrait, folder + QStringLiteral("/players/model%1_%2.jpg")
                                         .arg(i, 4, 10, QLatin1Char('0'))
                                         .arg(QLatin1String(variant)));
  }
  QFile file(folder + QStringLiteral("/KORVENTA.INI"));
  if (!file.open(QIODevice::WriteOnly) || file.write(ini) != ini.size())
    fail("cannot write the large catalogue");
  file.close();
  copyProgram(folder);
}

// A copy of `from` whose KORVENTA.INI remembers a Team Deathmatch cycle of
// 32 maps with eight bots on each side of every map.
void prepareLongCycle(const QString& from, const QString& folder) {
  QDir().mkpath(folder);
  for (const QString& sub : {QStringLiteral("maps"), QStringLiteral("players")}) {
    QDir().mkpath(folder + QLatin1Char('/') + sub);
    for (const QString& name : QDir(from + QLatin1Char('/') + sub).entryList(QDir::Files))
      linkPicture(from + QLatin1Char('/') + sub + QLatin1Char('/') + name,
                  folder + QLatin1Char('/') + sub + QLatin1Char('/') + name);
  }
  IniFile ini = IniFile::load(from + QStringLiteral("/KORVENTA.INI"));
  if (!addLongCycle(ini, 32)) fail("the catalogue for the long cycle is too small");
  const std::string bytes = ini.bytes();
  QFile file(folder + QStringLiteral("/KORVENTA.INI"));
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
    fail("cannot write the catalogue with the long cycle");
  file.close();
  copyProgram(folder);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  int runs = 7;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc)
      programPath() = QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--keep") == 0)
      keep = true;
    else
      fail("usage: bench_startup [--runs N] [--program PATH] [--keep]");
  }

  QTemporaryDir work;
  if (!work.isValid()) fail("cannot make a temporary folder");
  if (keep) {
    work.setAutoRemove(false);
    std::printf("prepared folders kept in %s\n", qPrintable(work.path()));
  }
  const QString sample = work.filePath(QStringLiteral("sample"));
  const QString large = work.filePath(QStringLiteral("large"));
  QDir().mkpath(sample);
  QDir().mkpath(large);
  prepareSample(sample);
  prepareLarge(large);
  const QString sampleCycle = work.filePath(QStringLiteral("sample32"));
  const QString largeCycle = work.filePath(QStringLiteral("large32"));
  prepareLongCycle(sample, sampleCycle);
  prepareLongCycle(large, largeCycle);

  std::vector<Case> cases;
  cases.emplace_back("bare QMainWindow", QStringLiteral(TARVENOL_BARE_WINDOW),
                     work.filePath(QStringLiteral("bare.log")), 0);
  cases.emplace_back("sample catalogue", sample + QStringLiteral("/q3a-tarvenol"),
                     work.filePath(QStringLiteral("sample.log")), 1.3);
  cases.emplace_back("3,000 maps, 1,000 bots", large + QStringLiteral("/q3a-tarvenol"),
                     work.filePath(QStringLiteral("large.log")), 1.5);
  // The same with a remembered cycle of 32 maps, full line-ups on every map.
  cases.emplace_back("sample, 32-map cycle", sampleCycle + QStringLiteral("/q3a-tarvenol"),
                     work.filePath(QStringLiteral("sample32.log")), 1.3);
  cases.emplace_back("3,000 maps, 32-map cycle", largeCycle + QStringLiteral("/q3a-tarvenol"),
                     work.filePath(QStringLiteral("large32.log")), 1.5);
  // A first start finds the games installed on the machine; it is timed when
  // that is OpenArena alone, which it then imports.
  const QString first = work.filePath(QStringLiteral("first"));
  QDir().mkpath(first + QStringLiteral("/bin"));
  Installs::Places places;
  places.home = QFile::encodeName(first + QStringLiteral("/home")).toStdString();
  places.dataHome = places.home + "/.local/share";
  const std::vector<Installs::Install> games = Installs::findInstalls(places);
  if (games.size() == 1 && !games[0].quake3) {
    copyProgram(first + QStringLiteral("/bin"));
    cases.emplace_back("first start (OpenArena)", first + QStringLiteral("/bin/q3a-tarvenol"),
                       work.filePath(QStringLiteral("first.log")), 8.0, first);
  } else {
    std::printf("first start: not timed, %s\n",
                games.empty() ? "no game is installed (Debian package openarena)"
                              : "another game than OpenArena is installed");
  }

  Xvfb server;
  Watcher watcher(server.display());
  for (Case& c : cases) runOnce(c, watcher, server.display());  // warm-up, not counted
  for (int round = 0; round < runs; ++round) {
    for (std::size_t k = 0; k < cases.size(); ++k) {
      Case& c = cases[(k + std::size_t(round)) % cases.size()];
      const Result r = runOnce(c, watcher, server.display());
      c.mapped.push_back(r.mapped);
      c.drawn.push_back(r.drawn);
      c.cpu.push_back(r.cpu);
    }
  }

  std::printf("Start-up from process start, median of %d interleaved runs under Xvfb %s (ms)\n",
              runs, server.display().c_str());
  std::printf("program: %s\n", qPrintable(programPath()));
  std::printf("%-24s %8s %8s %8s   %s\n", "", "mapped", "drawn", "CPU", "drawn min-max");
  for (const Case& c : cases)
    std::printf("%-24s %8.1f %8.1f %8.1f   %.1f-%.1f\n", c.label, median(c.mapped),
                median(c.drawn), median(c.cpu), *std::min_element(c.drawn.begin(), c.drawn.end()),
                *std::max_element(c.drawn.begin(), c.drawn.end()));
  const double bare = median(cases[0].drawn), bareCpu = median(cases[0].cpu);
  bool met = true;
  for (std::size_t k = 1; k < cases.size(); ++k) {
    const double ratio = median(cases[k].drawn) / bare;
    met &= ratio <= cases[k].goal;
    std::printf("%-24s ratio to the bare window %.2f (goal at most %.1f), CPU ratio %.2f\n",
                cases[k].label, ratio, cases[k].goal, median(cases[k].cpu) / bareCpu);
  }
  return met ? 0 : 1;
}
