// SPDX-License-Identifier: MIT
#include "ui/PlacesChart.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

TMakePlacesChart loadPlacesChart(const QStringList& modules, QString& problem) {
  QStringList tried;
  for (const QString& module : modules) {
    QLibrary library(module);
    if (!library.load()) {
      tried << library.errorString();
      continue;
    }
    if (const auto make = reinterpret_cast<TMakePlacesChart>(library.resolve(kMakePlacesChart)))
      return make;
    // Loaded, but not the chart's module (or one of another version).
    tried << QStringLiteral("the module %1 has no entry point %2")
                 .arg(QDir::toNativeSeparators(library.fileName()),
                      QString::fromLatin1(kMakePlacesChart));
    library.unload();
  }
  problem = tried.value(0);
  return nullptr;
}

std::unique_ptr<TPlacesChart> makePlacesChart(QWidget* parent, QString& problem) {
  // Loaded once; it stays loaded while the program runs.
  static TMakePlacesChart make = nullptr;
  static QString failure;
  if (!make && failure.isEmpty()) {
    const QString programs = QCoreApplication::applicationDirPath();
    // Beside the program (a build, or Windows), or in the library folder of
    // an installation (bin/ or games/ beside lib/). The reason is the one
    // beside the program, where a copied program keeps its module.
    make = loadPlacesChart({programs + QStringLiteral("/tarvenol_placeschart"),
                            programs + QStringLiteral("/../lib/games/q3a-tarvenol/tarvenol_placeschart")},
                           failure);
  }
  if (!make) {
    problem = failure;
    return nullptr;
  }
  return std::unique_ptr<TPlacesChart>(make(parent));
}
