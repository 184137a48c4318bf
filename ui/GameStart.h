// SPDX-License-Identifier: MIT
#pragma once
// Starting the player's game from the window: "Create & run Q3A" and "Watch".
#include <QString>
#include <string>

class QWidget;

// Starts the game program as [Options] holds it (empty: the platform's) from
// the base folder's game folder with the launch arguments. A program that is
// missing or does not start is said in a box, `notPlayed` ending the first
// ("The demo was not played."); a game folder that cannot be entered is
// thrown as the handler's error.
void startGame(QWidget* window, const QString& baseFolder, const QString& programValue,
               const std::string& commandLine, const QString& notPlayed);
