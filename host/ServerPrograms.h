// SPDX-License-Identifier: MIT
#pragma once
// The dedicated server that belongs to a game program, and the Debian package
// that brings a missing one.
#include <functional>
#include <string>

namespace Host {

// The server program of the game program `gameProgram` (a path as Options
// holds it): Debian's /usr/games/openarena gives /usr/games/openarena-server;
// ioquake3 or quake3 give ioq3ded or quake3-server; ioquake3's own installer
// gives the ioq3ded beside its ioquake3. Empty when none is known.
// `exists` tells whether a file is there (the tests give their own).
std::string serverProgramFor(const std::string& gameProgram,
                             const std::function<bool(const std::string&)>& exists);
std::string serverProgramFor(const std::string& gameProgram);

// The Debian package that brings the server program `program`
// ("openarena-server", "ioquake3-server", "quake3-server"); empty when
// unknown.
std::string debianPackageOf(const std::string& program);

}  // namespace Host
