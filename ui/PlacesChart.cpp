// SPDX-License-Identifier: MIT
#include "ui/PlacesChart.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

QValueAxis* axis(QChart* chart, const QString& title) {
  auto* out = new QValueAxis(chart);
  out->setLabelFormat(QStringLiteral("%d"));
  out->setTitleText(title);
  return out;
}

}  // namespace

TPlacesChart::TPlacesChart(QWidget* parent) {
  auto* chart = new QChart;
  chart->legend()->hide();  // the title names both lines, each axis in its line's colour
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  chart->setTitle(QStringLiteral("Place and rating in your last matches"));
  FSeries = new QLineSeries(chart);
  FSeries->setName(QStringLiteral("Place"));
  FSeries->setPointsVisible(true);
  chart->addSeries(FSeries);
  FRating = new QLineSeries(chart);
  FRating->setName(QStringLiteral("Rating"));
  chart->addSeries(FRating);
  FMatches = axis(chart, QStringLiteral("Match"));
  FPlaces = axis(chart, QStringLiteral("Place"));
  FPlaces->setReverse(true);  // first place on top
  FRatings = axis(chart, QStringLiteral("Rating"));
  chart->addAxis(FMatches, Qt::AlignBottom);
  chart->addAxis(FPlaces, Qt::AlignLeft);
  chart->addAxis(FRatings, Qt::AlignRight);
  FPlaces->setTitleBrush(FSeries->color());
  FPlaces->setLabelsColor(FSeries->color());
  FRatings->setTitleBrush(FRating->color());
  FRatings->setLabelsColor(FRating->color());
  FSeries->attachAxis(FMatches);
  FSeries->attachAxis(FPlaces);
  FRating->attachAxis(FMatches);
  FRating->attachAxis(FRatings);
  FView = new QChartView(chart, parent);
  FView->setObjectName(QStringLiteral("ChartPlaces"));
  FView->setRenderHint(QPainter::Antialiasing);
}

QWidget* TPlacesChart::view() const { return FView; }

void TPlacesChart::setPlaces(const std::vector<int>& places, int mostPlayers,
                             const QList<QPointF>& ratings, const QString& title) {
  QList<QPointF> points;
  const int n = int(places.size());
  for (int i = 0; i < n; ++i) points.append(QPointF(i + 1, places[std::size_t(n - 1 - i)]));
  FSeries->replace(points);
  FRating->replace(ratings);
  FMatches->setRange(1, std::max(2, n));
  FMatches->setTickCount(std::min(std::max(2, n), 6));
  FPlaces->setRange(1, std::max(2, mostPlayers));
  FPlaces->setTickCount(std::min(std::max(2, mostPlayers), 9));
  // The ratings' span, widened to whole fifties and to 100 points at least.
  double low = 1450, high = 1550;
  if (!ratings.isEmpty()) {
    const auto [least, most] = std::minmax_element(
        ratings.begin(), ratings.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    low = std::floor(least->y() / 50) * 50;
    high = std::max(std::ceil(most->y() / 50) * 50, low + 100);
  }
  // At most five ticks, a whole number of fifties apart.
  const int fifties = int(std::lround((high - low) / 50));
  const int apart = (fifties + 3) / 4;
  const int ticks = (fifties + apart - 1) / apart;
  FRatings->setRange(low, low + 50.0 * apart * ticks);
  FRatings->setTickCount(ticks + 1);
  FView->chart()->setTitle(title);
}

QList<QPointF> TPlacesChart::points() const { return FSeries->points(); }

QList<QPointF> TPlacesChart::ratingPoints() const { return FRating->points(); }
