// SPDX-License-Identifier: MIT
#include "ui/PlacesChart.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

TPlacesChart::TPlacesChart(QWidget* parent) {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(2, 2, 2, 2));
  chart->setBackgroundRoundness(0);
  chart->setTitle(QStringLiteral("Your place in your last matches"));
  FSeries = new QLineSeries(chart);
  FSeries->setPointsVisible(true);
  chart->addSeries(FSeries);
  FMatches = new QValueAxis(chart);
  FMatches->setLabelFormat(QStringLiteral("%d"));
  FMatches->setTitleText(QStringLiteral("Match"));
  FPlaces = new QValueAxis(chart);
  FPlaces->setLabelFormat(QStringLiteral("%d"));
  FPlaces->setReverse(true);  // first place on top
  FPlaces->setTitleText(QStringLiteral("Place"));
  chart->addAxis(FMatches, Qt::AlignBottom);
  chart->addAxis(FPlaces, Qt::AlignLeft);
  FSeries->attachAxis(FMatches);
  FSeries->attachAxis(FPlaces);
  FView = new QChartView(chart, parent);
  FView->setObjectName(QStringLiteral("ChartPlaces"));
  FView->setRenderHint(QPainter::Antialiasing);
}

QWidget* TPlacesChart::view() const { return FView; }

void TPlacesChart::setPlaces(const std::vector<int>& places, int mostPlayers, const QString& title) {
  QList<QPointF> points;
  const int n = int(places.size());
  for (int i = 0; i < n; ++i) points.append(QPointF(i + 1, places[std::size_t(n - 1 - i)]));
  FSeries->replace(points);
  FMatches->setRange(1, std::max(2, n));
  FMatches->setTickCount(std::min(std::max(2, n), 6));
  FPlaces->setRange(1, std::max(2, mostPlayers));
  FPlaces->setTickCount(std::min(std::max(2, mostPlayers), 9));
  FView->chart()->setTitle(title);
}

QList<QPointF> TPlacesChart::points() const { return FSeries->points(); }
