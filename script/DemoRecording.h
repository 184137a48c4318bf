// SPDX-License-Identifier: MIT
#pragma once
// Whether the game records every match by its own configuration. The game
// keeps cl_autoRecordDemo among the settings it writes into its q3config.cfg
// ("seta cl_autoRecordDemo \"1\""), so once a script has set it the game goes
// on recording after the option is taken off, until the player sets it back.
#include <QString>
#include <string_view>

// Whether a configuration's text turns recording on: its last line that sets
// cl_autoRecordDemo ("seta", "set" or the variable's own name, any letter
// case) gives a value the engine reads as a number other than 0 (leading
// digits, as atoi reads them). No such line: false.
bool configRecordsDemos(std::string_view config);

// The same for `<folder>/q3config.cfg`, read as the game's other files are:
// only a regular file (links followed) of at most 1 MiB, never waiting on it.
// A file that is missing or cannot be read turns nothing on.
bool folderRecordsDemos(const QString& folder);
