// SPDX-License-Identifier: MIT
#pragma once
// The chart of the player's places on the Results page. Qt Charts draws it,
// in a module of its own (ui/chart) that is loaded when the page is first
// shown: Qt Charts and the OpenGL libraries it brings would cost every start
// of the program a few milliseconds to load.
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QWidget;

class TPlacesChart {
 public:
  virtual ~TPlacesChart() = default;
  // The chart's view, a child of the page that made the chart.
  virtual QWidget* view() const = 0;
  // The player's places in the last matches, newest first, the most players
  // of those matches, and the chart's title.
  virtual void setPlaces(const std::vector<int>& places, int mostPlayers, const QString& title) = 0;
  // The points drawn: match 1 (the oldest) and on, with the place.
  virtual QList<QPointF> points() const = 0;
};

// The module's one entry point, exported with C linkage under this name.
using TMakePlacesChart = TPlacesChart* (*)(QWidget* parent);
inline constexpr const char* kMakePlacesChart = "tarvenolMakePlacesChart";

// Loads the module (next to the program, or in ../lib/games/q3a-tarvenol from it)
// and makes a chart in `parent`; null, with the reason in `problem`, when the
// module cannot be loaded.
std::unique_ptr<TPlacesChart> makePlacesChart(QWidget* parent, QString& problem);

// The entry point of the first of the modules (paths, with or without "lib"
// and ".so") that loads and has one; null when none does, with the reason
// the first gave in `problem`: that it cannot be loaded (the loader's words),
// or which entry point it lacks.
TMakePlacesChart loadPlacesChart(const QStringList& modules, QString& problem);
