// SPDX-License-Identifier: MIT
#pragma once
// The "Results" page seen from the window: the game's logs are read at
// start-up and whenever they change (the game writes a match's end when its
// map closes, and its last lines when it quits), off the window's thread; the
// page then shows the history kept in results.sqlite, and the game's
// recordings of the matches (demos), found with each reading. "Clear…",
// "Watch" and "Delete demos…" are handled here.
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "results/Demos.h"
#include "results/Ratings.h"
#include "results/Results.h"

class QTabWidget;
class QTimer;
class QWidget;
class TResultsPage;
template <class T>
class QFutureWatcher;

// One refresh of the history off the window's thread: the logs read, the
// ratings of the history for the player, and the demos found then and linked
// to the matches.
struct TResultsReading {
  Results::Update update;
  Results::Ratings ratings;
  std::string ratedPlayer;  // the plain name the ratings are for
  Results::DemoFolder demos;
  Results::DemoLinks links;
  int demosLooked = 0;  // how often the demos had been looked for on the window's thread
};

class TResultsControl : public QObject {
  Q_OBJECT
 public:
  // What the window tells: where the game is, who the player is, a map's
  // title, and the guard every handler runs through.
  struct Sources {
    std::function<QString()> baseFolder;
    std::function<QString()> mod;          // Team Mod's fs_game, "" for none
    std::function<QString()> gameProgram;  // as [Options] holds it
    std::function<std::string()> player;   // the player's name as typed
    std::function<QString(const std::string&)> mapTitle;
    std::function<void(const std::function<void()>&)> guard;
  };
  // Puts the page into `tab`, one of the window's `pages`.
  TResultsControl(QWidget* tab, QTabWidget* pages, Sources sources, QWidget* window);
  ~TResultsControl() override;  // a reading under way is given up

  TResultsPage* page() const { return FPage; }
  // The logs are looked at every two seconds from now on; the first reading
  // begins with firstLook() (once the window is drawn) or the first look.
  void start();
  void firstLook();
  // The last reading, the readings shown so far, whether one runs.
  const Results::Update& reading() const { return FResults; }
  const Results::DemoFolder& demos() const { return FDemos; }
  int readings() const { return FReadings; }
  bool readingRuns() const;
  // results.sqlite in the program's folder; "" when there is none.
  QString database() const;

  void clearHistory();                  // "Clear…"
  void watch(const Results::Demo& demo);  // "Watch": the game plays the demo
  void deleteDemos();                   // "Delete demos…"

 private:
  void check();
  void read();
  void cancel();
  void readingDone();
  void show();
  void refreshDemos();  // looks for the demos again at once

  TResultsPage* FPage;
  QTabWidget* FPages;
  Sources FSources;
  QWidget* FWindow;
  QTimer* FTimer;
  QFutureWatcher<TResultsReading>* FJob;
  std::shared_ptr<std::atomic<bool>> FCancel;  // set to give the reading up
  Results::Update FResults;
  // The ratings of FResults.history, for FRatedPlayer; they are made again
  // (with a reading) when the player's name changed or the history was
  // cleared.
  Results::Ratings FRatings;
  std::string FRatedPlayer;
  bool FRated = false;
  QString FStamp;          // the logs' state at the last reading
  bool FAgain = false;     // a reading is due once the running one ends
  bool FPending = false;   // a reading was begun and not shown yet
  bool FStale = false;     // the pending reading began before "Clear…"
  int FReadings = 0;       // readings shown so far
  bool FStarted = false;   // the first reading has begun
  Results::DemoFolder FDemos;     // the demos found last
  Results::DemoLinks FDemoLinks;  // and their matches in FResults.history
  QStringList FDemoLines;         // the last deletion's files that stayed
  int FDemosLooked = 0;           // times the demos were looked for on the window's thread
};
