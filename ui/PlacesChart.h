// SPDX-License-Identifier: MIT
#pragma once
// The chart of the player's places on the Results page, and of his rating
// after each of those matches on a right-hand axis: two lines over the
// matches, drawn with QPainter. The page makes it when it is first shown.
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

class TPlacesChart : public QWidget {
 public:
  explicit TPlacesChart(QWidget* parent);
  // The player's places in the last matches, newest first, the most players
  // of those matches, the rating after each (match 1 the oldest, with the
  // rating; a match may have none), and the chart's title.
  void setPlaces(const std::vector<int>& places, int mostPlayers, const QList<QPointF>& ratings,
                 const QString& title);
  // The points drawn: match 1 (the oldest) and on, with the place.
  QList<QPointF> points() const { return FPlaces; }
  // The rating's points, likewise.
  QList<QPointF> ratingPoints() const { return FRatings; }
  // The colours of the two lines; each axis's labels and title take its
  // line's colour, in place of a legend.
  static QColor placeColour();
  static QColor ratingColour();

  QSize sizeHint() const override { return {320, 220}; }
  QSize minimumSizeHint() const override { return {200, 150}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // An axis: its range and the values that get a label and a grid line.
  struct Axis {
    double low = 1, high = 2;
    std::vector<double> ticks;
  };

  QString FTitle;
  QList<QPointF> FPlaces, FRatings;
  Axis FMatchAxis, FPlaceAxis, FRatingAxis;
};
