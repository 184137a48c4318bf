// SPDX-License-Identifier: MIT
// A new player's first start with Debian's OpenArena installed, on a fresh
// home folder (no $XDG_DATA_HOME):
//   - in this process, the start as main runs it: the window lists
//     OpenArena's maps and bots with their pictures, and no box or dialog
//     was shown;
//   - the built program itself, started under a private Xvfb server: it shows
//     exactly one window, its main window, and closed as a player closes it
//     (the window manager's WM_DELETE_WINDOW) it saves its settings and ends;
//     the catalogue, its pictures and the settings that point at the game
//     are then in ~/.local/share/q3a-tarvenol/.
#include <signal.h>
#include <sys/prctl.h>
#include <xcb/xcb.h>

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdlib>
#include <optional>

#include "app/WindowStart.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"
#include "platform/Platform.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "tests/support/VirtualDisplay.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

namespace {

const char* const kProgram = "/usr/games/openarena";
const char* const kData = "/usr/share/games/openarena/baseoa";

QString homeFolder;  // this process's fresh home, set before anything reads it

// What this test sees of the screen, as an X client of its own.
class Screen {
 public:
  explicit Screen(const QString& display) {
    FConn = xcb_connect(display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(FConn)) return;
    FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConn)).data->root;
    FPid = atom("_NET_WM_PID");
    FType = atom("_NET_WM_WINDOW_TYPE");
    FNormal = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    FProtocols = atom("WM_PROTOCOLS");
    FDelete = atom("WM_DELETE_WINDOW");
    FName = atom("_NET_WM_NAME");
    FUtf8 = atom("UTF8_STRING");
  }
  ~Screen() { xcb_disconnect(FConn); }
  bool connected() const { return !xcb_connection_has_error(FConn); }

  struct Window {
    xcb_window_t id;
    QString title;
    bool normal;  // a main window; a box or a dialog is of another type
  };
  // The top-level windows of process `pid` that are on the screen.
  std::vector<Window> shownWindows(qint64 pid) {
    std::vector<Window> out;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(FConn, xcb_query_tree(FConn, FRoot), nullptr);
    if (!tree) return out;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      const xcb_window_t w = children[i];
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(FConn, xcb_get_window_attributes(FConn, w), nullptr);
      const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
                            !attributes->override_redirect;
      free(attributes);
      if (!viewable || property(w, FPid, XCB_ATOM_CARDINAL) != QByteArray::number(pid)) continue;
      out.push_back({w, QString::fromUtf8(property(w, FName, FUtf8)),
                     property(w, FType, XCB_ATOM_ATOM) == QByteArray::number(FNormal)});
    }
    free(tree);
    return out;
  }
  // What a window manager sends when the player clicks the window's close button.
  void close(xcb_window_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = FProtocols;
    event.data.data32[0] = FDelete;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(FConn, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(FConn);
  }

 private:
  xcb_atom_t atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        FConn, xcb_intern_atom(FConn, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_NONE;
    free(reply);
    return result;
  }
  // A property: text as it is, a number (CARDINAL or ATOM) in decimal.
  QByteArray property(xcb_window_t w, xcb_atom_t name, xcb_atom_t type) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(FConn, xcb_get_property(FConn, 0, w, name, type, 0, 256), nullptr);
    QByteArray value;
    if (reply && reply->type == type) {
      const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
      const int length = xcb_get_property_value_length(reply);
      if (reply->format == 32 && length >= 4)
        value = QByteArray::number(*reinterpret_cast<const uint32_t*>(bytes));
      else if (reply->format == 8)
        value = QByteArray(bytes, length);
    }
    free(reply);
    return value;
  }

  xcb_connection_t* FConn = nullptr;
  xcb_window_t FRoot = XCB_NONE;
  xcb_atom_t FPid = XCB_NONE, FType = XCB_NONE, FNormal = XCB_NONE, FProtocols = XCB_NONE,
             FDelete = XCB_NONE, FName = XCB_NONE, FUtf8 = XCB_NONE;
};

QString describe(const std::vector<Screen::Window>& windows) {
  QStringList out;
  for (const Screen::Window& w : windows)
    out << QStringLiteral("\"%1\" (%2)")
               .arg(w.title, w.normal ? QStringLiteral("main window") : QStringLiteral("box"));
  return out.isEmpty() ? QStringLiteral("none") : out.join(QStringLiteral(", "));
}

}  // namespace

class TestFirstStartOpenArena : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void windowListsOpenArenaWithoutABox();
  void programKeepsItsFilesInTheDataFolder();
};

void TestFirstStartOpenArena::initTestCase() {
  if (!QFileInfo(QString::fromLatin1(kProgram)).isExecutable() ||
      !QFileInfo(QString::fromLatin1(kData)).isDir())
    TARVENOL_SKIP_WITHOUT_GAME("OpenArena is not installed (Debian packages openarena and openarena-server)");
  const std::vector<Installs::Install> installs = Installs::findInstalls(Installs::systemPlaces());
  if (installs.size() != 1)
    TARVENOL_SKIP_WITHOUT_GAME("a game other than Debian's OpenArena is installed: a first start asks which one");
}

void TestFirstStartOpenArena::windowListsOpenArenaWithoutABox() {
  // The program's data folder follows the fresh home.
  QCOMPARE(Platform::dataFolder(), homeFolder + QStringLiteral("/.local/share/q3a-tarvenol/"));
  const QString ini = Platform::dataFolder() + QStringLiteral("KORVENTA.INI");
  QVERIFY(!QFileInfo::exists(ini));
  useTestDialogs();
  int dialogs = 0;
  Dialogs::setDialogHook([&](QDialog*) { return ++dialogs, int(QDialog::Rejected); });
  const auto w = StartWindow(ini, Installs::systemPlaces());
  Dialogs::setDialogHook(nullptr);

  QVERIFY(w->isVisible());
  QCOMPARE(dialogs, 0);
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
  // Team Deathmatch, as a first start shows it: every map offered for teams,
  // every bot, the first map's preview.
  const TCatalogue c = ParseCatalogue(IniFile::load(ini));
  QStringList teamMaps, bots;
  for (const TMapEntry& m : c.Maps)
    if (m.ForTeams) teamMaps << QString::fromStdString(m.Name);
  for (const TBotEntry& b : c.Bots) bots << QString::fromStdString(b.Name);
  QVERIFY2(teamMaps.size() >= 25 && bots.size() >= 20, qPrintable(teamMaps.join(' ')));
  QCOMPARE(w->cycle().shownSlot(), 0);
  QCOMPARE(items(mapList(*w)), teamMaps);
  QCOMPARE(items(botList(*w, Team::Red)), bots);
  QCOMPARE(items(botList(*w, Team::Blue)), bots);
  for (const char* map : {"oa_dm1", "aggressor"}) QVERIFY(teamMaps.contains(QLatin1String(map)));
  for (const char* bot : {"Sarge", "Angelyss", "Major"}) QVERIFY(bots.contains(QLatin1String(bot)));
  QVERIFY(!control<TImage>(*w, "ImageMap")->isFree());
  // A cycle ready to play: three different maps, each with the generator's
  // 3 red bots (the player takes the fourth place) and 4 blue ones.
  QCOMPARE(control<QSlider>(*w, "TrackBar1")->value(), 3);
  QSet<QString> chosen;
  for (int s = 0; s < 3; ++s) {
    showSlot(*w, s);
    chosen.insert(mapList(*w)->currentText());
    QCOMPARE(botList(*w, Team::Red)->tickedCount(), 3);
    QCOMPARE(botList(*w, Team::Blue)->tickedCount(), 4);
    QCOMPARE(lineupOf(*w, s, Team::Red).size(), 3);
    QCOMPARE(lineupOf(*w, s, Team::Blue).size(), 4);
  }
  QCOMPARE(chosen.size(), 3);
}

void TestFirstStartOpenArena::programKeepsItsFilesInTheDataFolder() {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
    TARVENOL_SKIP_WITHOUT_GAME("Xvfb is not installed (Debian package xvfb)");
  QTemporaryDir dir;
  const QString home = dir.filePath(QStringLiteral("home"));
  const QString data = home + QStringLiteral("/.local/share/q3a-tarvenol/");
  QVERIFY(QDir().mkpath(home));
  // The program alone in a folder, as installed: no catalogue beside it can
  // make it a portable copy.
  const QString bin = dir.filePath(QStringLiteral("bin"));
  QVERIFY(QDir().mkpath(bin));
  QVERIFY(QFile::copy(QStringLiteral(TARVENOL_PROGRAM), bin + QStringLiteral("/q3a-tarvenol")));

  VirtualDisplay display;
  QVERIFY2(!display.name().isEmpty(), "Xvfb did not start");
  Screen screen(display.name());
  QVERIFY2(screen.connected(), "cannot connect to Xvfb");

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("XDG_DATA_HOME"));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("DISPLAY"), display.name());
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(home);
  program.setProcessChannelMode(QProcess::MergedChannels);
  // The program never outlives the test.
  program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  program.start(bin + QStringLiteral("/q3a-tarvenol"), {});
  QVERIFY2(program.waitForStarted(10000), qPrintable(program.errorString()));
  const auto output = [&] {
    program.waitForReadyRead(0);
    return program.readAll();
  };
  struct Killer {
    QProcess& p;
    ~Killer() {
      if (p.state() == QProcess::NotRunning) return;
      p.kill();
      p.waitForFinished(5000);
    }
  } killer{program};

  // The first start's import runs before the window; then the main window
  // shows, and nothing else does.
  QElapsedTimer timer;
  timer.start();
  std::vector<Screen::Window> windows;
  while (timer.elapsed() < 120000 && program.state() == QProcess::Running) {
    windows = screen.shownWindows(program.processId());
    if (std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w.normal; })) break;
    QThread::msleep(100);
  }
  QVERIFY2(!windows.empty(), output().constData());
  // A box would follow the window at once; the program is given two seconds.
  QElapsedTimer settle;
  settle.start();
  do {
    QThread::msleep(100);
    windows = screen.shownWindows(program.processId());
    QVERIFY2(windows.size() == 1 && windows[0].normal,
             qPrintable(describe(windows) + QLatin1Char('\n') + QString::fromLocal8Bit(output())));
  } while (settle.elapsed() < 2000);
  QCOMPARE(windows[0].title, QStringLiteral("Q3A Tarvenol"));

  // The first start wrote the catalogue and the settings that point at the
  // game; the rest of the options the window saves when it is closed.
  const QString ini = data + QStringLiteral("KORVENTA.INI");
  QVERIFY(IniFile::load(ini).value("Options", "gameprogram").has_value());
  QVERIFY(!IniFile::load(ini).value("Options", "fraglimit").has_value());
  screen.close(windows[0].id);
  QVERIFY2(program.waitForFinished(30000), "the program did not end when its window was closed");
  const QByteArray said = output();
  QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
           said.constData());

  const IniFile file = IniFile::load(ini);
  QCOMPARE(QString::fromStdString(file.value("Options", "gameprogram").value_or("")),
           QString::fromLatin1(kProgram));
  QCOMPARE(QString::fromStdString(file.value("Options", "baseq3dir").value_or("")),
           home + QStringLiteral("/.openarena/baseoa"));
  QVERIFY2(file.value("Options", "fraglimit").has_value(), "the window's close did not save");
  QCOMPARE(file.value("Cycle", "maps").value_or(""), std::string("3"));
  QVERIFY(file.value("Maps", "oa_dm1").has_value());
  QVERIFY(file.value("Maps", "aggressor").has_value());
  QCOMPARE(file.value("Bots", "Sarge").value_or(""), std::string("1,sarge_default"));
  QVERIFY(file.value("Bots", "Angelyss").has_value());
  for (const char* picture : {"maps/oa_dm1.jpg", "maps/aggressor.jpg", "players/sarge_default.jpg",
                              "players/sarge_red.jpg", "players/angelyss_blue.jpg"})
    QVERIFY2(QFileInfo(data + QLatin1String(picture)).size() > 0, picture);
  // The engine reads the script from the game's home folder, made before its first run.
  QVERIFY(QFileInfo(home + QStringLiteral("/.openarena/baseoa")).isDir());
  // Nothing was written beside the program.
  QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
           QStringList{QStringLiteral("q3a-tarvenol")});
}

// The fresh home is set before the application, or anything else, reads it.
int main(int argc, char* argv[]) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  homeFolder = home.path();
  qputenv("HOME", QFile::encodeName(homeFolder));
  qunsetenv("XDG_DATA_HOME");
  QApplication app(argc, argv);
  TestFirstStartOpenArena test;
  return TestSupport::execQtTest(&test, argc, argv);
}

#include "test_first_start_openarena.moc"
