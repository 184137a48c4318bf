// SPDX-License-Identifier: MIT
#pragma once
// The chart of the player's places on the Results page, and of his rating
// after each of those matches on a right-hand axis, drawn by Qt Charts. The
// page makes it when it is first shown.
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
  // of those matches, the rating after each (match 1 the oldest, with the
  // rating; a match may have none), and the chart's title.
  void setPlaces(const std::vector<int>& places, int mostPlayers, const QList<QPointF>& ratings,
                 const QString& title);
  // The points drawn: match 1 (the oldest) and on, with the place.
  QList<QPointF> points() const;
  // The rating's points, likewise.
  QList<QPointF> ratingPoints() const;

 private:
  // The view belongs to its parent widget; the chart to the view.
  QChartView* FView = nullptr;
  QLineSeries* FSeries = nullptr;
  QLineSeries* FRating = nullptr;
  QValueAxis* FMatches = nullptr;
  QValueAxis* FPlaces = nullptr;
  QValueAxis* FRatings = nullptr;
};
