// SPDX-License-Identifier: MIT
#pragma once
// Where the program's one INI file is: KORVENTA.INI, which holds the catalogue
// and the settings.
#include <QString>

namespace Platform {

// The file's name.
inline const QString kCatalogueName = QStringLiteral("KORVENTA.INI");

// KORVENTA.INI in a folder given with its trailing separator.
inline QString cataloguePathIn(const QString& folder) { return folder + kCatalogueName; }

// KORVENTA.INI in the program's data folder (Platform::dataFolder).
QString cataloguePath();

}  // namespace Platform
