// SPDX-License-Identifier: MIT
#pragma once
// The program's name as the window, its boxes, its messages and the desktop
// show it.
#include <QString>

inline QString programCaption() { return QStringLiteral("Q3A Tarvenol"); }
