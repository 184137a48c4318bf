// SPDX-License-Identifier: MIT
#pragma once
// The options as the window's controls hold them. One table binds every
// stored setting to the control that shows it, by the control's object name,
// so that the settings, the setups and the launch all read and write the
// options through the same value.
#include "host/HostOptions.h"
#include "script/CommandLine.h"
#include "settings/Settings.h"

class QWidget;

namespace Options {

// Puts stored values into the controls under `window`: radio groups and
// spinners take theirs without a handler (out-of-range values held in range),
// check boxes and the map-count slider run their handlers as they change.
void show(QWidget* window, const Settings::Values& values);

// The values the controls under `window` hold. A text keeps the bytes it
// has in `before` while it still shows them unchanged (a text that is not
// UTF-8 goes back out as it came in); typed text is UTF-8. The values the
// bound controls do not hold are `before`'s.
Settings::Values take(const QWidget* window, const Settings::Values& before);

// The launch's options: the server's settings, the player, the limits, the
// Team Mod flags. The caller adds the cycle (maps and line-ups), the human
// players as the rules count them and the player's model value.
CommandLineInput commandLine(const Settings::Values& values);

// Where the game runs and the dedicated server's set-up.
HostOptions hostOptions(const Settings::Values& values);

}  // namespace Options
