// SPDX-License-Identifier: MIT
#include "ui/PlacesChart.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QStringList>

std::unique_ptr<TPlacesChart> makePlacesChart(QWidget* parent, QString& problem) {
  // Loaded once; it stays loaded while the program runs.
  static TMakePlacesChart make = nullptr;
  static QString failure;
  if (!make && failure.isEmpty()) {
    const QString programs = QCoreApplication::applicationDirPath();
    // Beside the program (a build, or Windows), or in the library folder of
    // an installation (bin/ or games/ beside lib/).
    QStringList tried;
    for (const QString& folder : {programs, programs + QStringLiteral("/../lib/games/q3a-tarvenol")}) {
      QLibrary library(folder + QStringLiteral("/tarvenol_placeschart"));
      if (library.load()) {
        make = reinterpret_cast<TMakePlacesChart>(library.resolve(kMakePlacesChart));
        if (make) break;
      }
      tried << library.errorString();
    }
    // The reason beside the program, where a copied program keeps its module.
    if (!make) failure = tried.value(0);
  }
  if (!make) {
    problem = failure;
    return nullptr;
  }
  return std::unique_ptr<TPlacesChart>(make(parent));
}
