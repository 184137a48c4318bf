// SPDX-License-Identifier: MIT
#pragma once
// Where the game runs and how the dedicated server is set up, as the Options
// page's "Server" group shows it and [Server] of KORVENTA.INI keeps it.
#include <string>

struct HostOptions {
  bool dedicated = false;   // "Dedicated server"; false: "In the game"
  std::string program;      // "Server program:"; empty: the one of the found game
  int port = 27960;         // "Port:"
  std::string password;     // "Password:"; empty: none
  bool internet = false;    // "Visible on the internet": dedicated 2, else 1 (LAN)
  bool join = true;         // "Join as a player"
};
