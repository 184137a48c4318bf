// SPDX-License-Identifier: MIT
#include "ui/PlacesChart.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// Whole-number ticks from `low` to `high`, at most `most` of them, evenly
// apart, the first and the last on the ends when the span allows.
std::vector<double> wholeTicks(int low, int high, int most) {
  const int span = std::max(1, high - low);
  // Rounded up, so the count stays within `most`: 1 to 20 with 6 ticks has a span of 19, is 4
  // apart and gives 1, 5, 9, 13, 17, with no tick on 20. `most` must be at least 2, or this
  // divides by zero.
  const int apart = std::max(1, (span + most - 2) / (most - 1));
  std::vector<double> out;
  for (int v = low; v <= high; v += apart) out.push_back(v);
  return out;
}

QString label(double value) { return QString::number(std::lround(value)); }

}  // namespace

TPlacesChart::TPlacesChart(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChartPlaces"));
  // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Place and rating in your last matches"));
  // Gives the axes their ranges and ticks before the first paint, which can then run with no
  // matches.
  setPlaces({}, 2, {}, QStringLiteral("Place and rating in your last matches"));
}

QColor TPlacesChart::placeColour() { return QColor(0x20, 0x9f, 0xdf); }
QColor TPlacesChart::ratingColour() { return QColor(0x5d, 0x9c, 0x2a); }

void TPlacesChart::setPlaces(const std::vector<int>& places, int mostPlayers,
                             const QList<QPointF>& ratings, const QString& title) {
  FTitle = title;
  FPlaces.clear();
  const int n = int(places.size());
  // The newest-first list is turned round: places 3, 1, 2 become the points (1, 2), (2, 1), (3,
  // 3).
  for (int i = 0; i < n; ++i) FPlaces.append(QPointF(i + 1, places[std::size_t(n - 1 - i)]));
  FRatings = ratings;
  // The upper end is held at 2 or more, as paintEvent divides by high minus low; a single match
  // would otherwise make that zero.
  FMatchAxis = {1, double(std::max(2, n)), wholeTicks(1, std::max(2, n), 6)};
  FPlaceAxis = {1, double(std::max(2, mostPlayers)), wholeTicks(1, std::max(2, mostPlayers), 9)};
  // The ratings' span, widened to whole fifties and to 100 points at least,
  // with at most five ticks a whole number of fifties apart.
  double low = 1450, high = 1550;
  if (!ratings.isEmpty()) {
    const auto [least, most] = std::minmax_element(
        ratings.begin(), ratings.end(), [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
    // Ratings from 1320 to 1610 give 1300 and 1650. If all are 1500, both roundings give 1500, and
    // the 100-point minimum lifts the top to 1600.
    low = std::floor(least->y() / 50) * 50;
    high = std::max(std::ceil(most->y() / 50) * 50, low + 100);
  }
  const int fifties = int(std::lround((high - low) / 50));
  // Both divisions round up. For 1300 to 1650, seven fifties give ticks two fifties apart and four
  // steps, so the axis ends at 1700, past the rounded top, with a tick on each end.
  const int apart = (fifties + 3) / 4;
  const int ticks = (fifties + apart - 1) / apart;
  FRatingAxis = {low, low + 50.0 * apart * ticks, {}};
  for (int i = 0; i <= ticks; ++i) FRatingAxis.ticks.push_back(low + 50.0 * apart * i);
  setAccessibleDescription(FTitle);
  // Only schedules a repaint; paintEvent works the layout out anew from the stored points and
  // axes.
  update();
}

void TPlacesChart::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  p.setRenderHint(QPainter::Antialiasing);
  const QColor text = palette().color(QPalette::Text);
  const QFontMetrics metrics(font());
  const int line = metrics.height();

  // The title on top, in bold.
  QFont bold = font();
  bold.setBold(true);
  p.setFont(bold);
  p.setPen(text);
  const QRect titleBox(0, 4, width(), QFontMetrics(bold).height());
  p.drawText(titleBox, Qt::AlignCenter, QFontMetrics(bold).elidedText(FTitle, Qt::ElideRight, width() - 8));
  p.setFont(font());

  // The plot's frame: room for each axis's labels and its title.
  const auto widest = [&](const Axis& axis) {
    int w = 0;
    for (const double v : axis.ticks) w = std::max(w, metrics.horizontalAdvance(label(v)));
    return w;
  };
  // The side title is turned upright, so it takes one line height of width here, beside the widest
  // label and the gaps.
  const int left = 6 + line + 4 + widest(FPlaceAxis) + 4;
  const int right = 6 + line + 4 + widest(FRatingAxis) + 4;
  const QRect plot(left, titleBox.bottom() + line / 2 + 2, std::max(1, width() - left - right),
                   std::max(1, height() - titleBox.bottom() - line / 2 - 2 - 2 * line - 10));
  const auto x = [&](double v) {
    return plot.left() + (v - FMatchAxis.low) / (FMatchAxis.high - FMatchAxis.low) * plot.width();
  };
  // First place on top.
  const auto yPlace = [&](double v) {
    // Widget y grows downwards, so the lowest value lands on top; yRating subtracts from the
    // bottom instead, putting higher ratings higher.
    return plot.top() + (v - FPlaceAxis.low) / (FPlaceAxis.high - FPlaceAxis.low) * plot.height();
  };
  const auto yRating = [&](double v) {
    return plot.bottom() - (v - FRatingAxis.low) / (FRatingAxis.high - FRatingAxis.low) * plot.height();
  };

  // Grid lines and labels: the matches below, the places on the left, the
  // ratings on the right, each in its line's colour.
  QColor grid = text;
  // Taken from the palette's text colour and made faint, so the grid follows light and dark
  // themes.
  grid.setAlpha(40);
  p.setPen(QPen(grid, 1));
  for (const double v : FMatchAxis.ticks) p.drawLine(QPointF(x(v), plot.top()), QPointF(x(v), plot.bottom()));
  for (const double v : FPlaceAxis.ticks) p.drawLine(QPointF(plot.left(), yPlace(v)), QPointF(plot.right(), yPlace(v)));
  QColor frame = text;
  frame.setAlpha(120);
  p.setPen(frame);
  p.setBrush(Qt::NoBrush);
  p.drawRect(plot);
  p.setPen(text);
  for (const double v : FMatchAxis.ticks)
    p.drawText(QRectF(x(v) - 30, plot.bottom() + 3, 60, line), Qt::AlignHCenter | Qt::AlignTop, label(v));
  p.drawText(QRect(plot.left(), plot.bottom() + 3 + line, plot.width(), line), Qt::AlignCenter,
             QStringLiteral("Match"));
  p.setPen(placeColour());
  for (const double v : FPlaceAxis.ticks)
    p.drawText(QRectF(0, yPlace(v) - line / 2.0, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter, label(v));
  p.setPen(ratingColour());
  // Rating ticks get labels only; the horizontal grid lines belong to the places.
  for (const double v : FRatingAxis.ticks)
    p.drawText(QRectF(plot.right() + 4, yRating(v) - line / 2.0, right, line), Qt::AlignLeft | Qt::AlignVCenter,
               label(v));
  const auto sideTitle = [&](const QString& title, const QColor& colour, double at, double turn) {
    // The painter is moved and turned about the plot's middle, so the text's box is centred on the
    // origin and as wide as the plot is high. Without the restore, everything drawn later would be
    // turned too.
    p.save();
    p.setPen(colour);
    p.translate(at, plot.center().y());
    p.rotate(turn);
    p.drawText(QRectF(-plot.height() / 2.0, -line / 2.0, plot.height(), line), Qt::AlignCenter, title);
    p.restore();
  };
  sideTitle(QStringLiteral("Place"), placeColour(), 6 + line / 2.0, -90);
  sideTitle(QStringLiteral("Rating"), ratingColour(), width() - 6 - line / 2.0, 90);

  // The two lines, clipped to the plot; the places with a dot per match.
  p.setClipRect(plot.adjusted(-4, -4, 4, 4));
  const auto drawLine = [&](const QList<QPointF>& points, const auto& y, const QColor& colour, bool dots) {
    // An empty list has no front() to start the path from.
    if (points.isEmpty()) return;
    QPainterPath path(QPointF(x(points.front().x()), y(points.front().y())));
    for (const QPointF& point : points) path.lineTo(x(point.x()), y(point.y()));
    p.setPen(QPen(colour, 2));
    // With a brush set, drawPath would also fill the area the line encloses.
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    if (!dots) return;
    p.setBrush(colour);
    // Radius 3 plus half the 2-pixel pen reaches 4 pixels, just the margin the clip leaves, so
    // dots on the plot's edge stay whole.
    for (const QPointF& point : points) p.drawEllipse(QPointF(x(point.x()), y(point.y())), 3, 3);
  };
  // Drawn first, so that the places and their dots lie on top where the lines cross.
  drawLine(FRatings, yRating, ratingColour(), false);
  drawLine(FPlaces, yPlace, placeColour(), true);
}
