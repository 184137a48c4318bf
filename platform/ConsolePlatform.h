// SPDX-License-Identifier: MIT
#pragma once
// What the command-line tools need from the operating system.

namespace Platform {

// Whether standard error is a terminal (and not a pipe or a file), so that a
// progress line that rewrites itself can be shown there.
bool stderrIsTerminal();

}  // namespace Platform
