// SPDX-License-Identifier: MIT
#pragma once
// The chart of the player's places on the Results page, drawn by Qt Charts.
// The page makes it when it is first shown.
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

QT_BEGIN_NAMESPACE
class QChartView;
class QLineSeries;
class QValueAxis;
class QWidget;
QT_END_NAMESPACE

class TPlacesChart {
 public:
  explicit TPlacesChart(QWidget* parent);
  // The chart's view, a child of the page that made the chart.
  QWidget* view() const;
  // The player's places in the last matches, newest first, the most players
  // of those matches, and the chart's title.
  void setPlaces(const std::vector<int>& places, int mostPlayers, const QString& title);
  // The points drawn: match 1 (the oldest) and on, with the place.
  QList<QPointF> points() const;

 private:
  // The view belongs to its parent widget; the chart to the view.
  QChartView* FView = nullptr;
  QLineSeries* FSeries = nullptr;
  QValueAxis* FMatches = nullptr;
  QValueAxis* FPlaces = nullptr;
};
