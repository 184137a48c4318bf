// Proof against a real game engine: the window writes the rotation script and
// starts the game; the ioquake3 dedicated server with OpenArena's data then
// plays the cycle. Its console shows each map load, the bots that enter and
// the bots that are kicked when the next map of the cycle runs.
#include <QFile>
#include <QtTest>

#include "tests/support/EngineSupport.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;
using namespace EngineSupport;

namespace {

const QStringList kBots = {"Sarge", "Kyonshi", "Major", "Angelyss", "Jenna", "Tanisha"};

}  // namespace

class TestEngine : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    if (!installed()) QSKIP("the engine is not installed (Debian package openarena-server)");
  }
  void init() { FSandbox = std::make_unique<Sandbox>(); }
  void cleanup() { FSandbox.reset(); }
  void freeForAll();
  void tournament();
  void teamDeathmatch();

 private:
  // A window whose options point at the game folder, with `rules` applied.
  std::unique_ptr<TForm1> window(const GameFolder& game, int rules);

  std::unique_ptr<Sandbox> FSandbox;
};

std::unique_ptr<TForm1> TestEngine::window(const GameFolder& game, int rules) {
  QByteArray ini =
      "[Maps]\r\n"
      "oa_dm1=\"OA DM 1\",1,0,1\r\n"
      "aggressor=Aggressor,1,0,1\r\n"
      "oa_ctf4ish=\"CTF 4\",0,1,0\r\n"
      "[Bots]\r\n";
  for (const QString& bot : kBots) ini += bot.toLatin1() + "=1," + bot.toLower().toLatin1() +
                                          "_default\r\n";
  ini += game.options(rules);
  FSandbox->writeIni(ini);
  for (const char* map : {"oa_dm1", "aggressor", "oa_ctf4ish"})
    FSandbox->writeJpeg(QStringLiteral("maps/%1.jpg").arg(QString::fromLatin1(map)));
  for (const QString& bot : kBots)
    for (const char* variant : {"_default", "_red", "_blue"})
      FSandbox->writeJpeg(QStringLiteral("players/%1%2.jpg").arg(bot.toLower(), variant));
  auto w = makeWindow();
  if (!Dialogs::shown().empty()) qWarning("start-up showed a box: %s",
                                          qPrintable(Dialogs::shown().front().text));
  return w;
}

void TestEngine::freeForAll() {
  GameFolder game;
  auto w = window(game, 0);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 1, true, {"Major", "Angelyss", "Jenna"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge", "Kyonshi"}, "aggressor", {"Major", "Angelyss", "Jenna"});
}

void TestEngine::tournament() {
  GameFolder game;
  auto w = window(game, 1);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "aggressor");
  pickMap(*w, 1, "oa_dm1");
  // Tournament plays the highlighted bot of each map.
  w->CheckListBoxRed[0]->setCurrentRow(itemOf(w->CheckListBoxRed[0], "Tanisha"));
  w->CheckListBoxRed[1]->setCurrentRow(itemOf(w->CheckListBoxRed[1], "Major"));
  createAndRun(*w, game);
  proveCycle(game, "aggressor", {"Tanisha"}, "oa_dm1", {"Major"});
}

void TestEngine::teamDeathmatch() {
  GameFolder game;
  auto w = window(game, 2);
  w->CheckBox1->setChecked(false);
  w->TrackBar1->setValue(2);
  pickMap(*w, 0, "oa_dm1");
  pickMap(*w, 1, "aggressor");
  tick(*w, 0, true, {"Sarge", "Kyonshi"});
  tick(*w, 0, false, {"Major"});
  tick(*w, 1, true, {"Angelyss"});
  tick(*w, 1, false, {"Jenna", "Tanisha"});
  createAndRun(*w, game);
  proveCycle(game, "oa_dm1", {"Sarge", "Kyonshi", "Major"}, "aggressor",
             {"Angelyss", "Jenna", "Tanisha"});
}

QTEST_MAIN(TestEngine)
#include "test_engine.moc"
