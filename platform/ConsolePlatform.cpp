// SPDX-License-Identifier: MIT
#include "platform/ConsolePlatform.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Platform {

// Asks the C runtime whether the descriptor behind standard error is a terminal.
bool stderrIsTerminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace Platform
