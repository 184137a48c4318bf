// SPDX-License-Identifier: MIT
#pragma once
// "Export server...": a folder that runs the same set-up on another machine:
// the script and server.cfg in the game's folder inside it (start.sh makes
// the folder the server's home, fs_homepath, so the game looks there),
// start.sh with the options the engine takes only when it starts, a systemd
// unit and a short README.
#include <string>
#include <vector>

namespace Host {

struct ExportInput {
  std::string serverProgram;           // as it runs on this machine
  std::string scriptName;              // without ".cfg"
  std::string gameDir;                 // the folder the script goes in: "baseoa", "baseq3", a mod
  std::vector<std::string> scriptLines;
  std::string serverCommandLine;       // ServerLaunch::commandLine, without "+exec"
  std::vector<std::string> console;    // the lines typed into the console, for server.cfg
  int port = 27960;
  std::string user;                    // the game's user for the unit; empty: none named
  // The folder's absolute path where it runs, for the unit; writeExport sets
  // the folder it writes. Empty: a placeholder to edit.
  std::string folder;
};

struct ExportFile {
  std::string name;   // inside the folder
  std::string bytes;
  bool executable = false;
};

// The files of the folder: "<gameDir>/<scriptName>.cfg", "<gameDir>/server.cfg",
// "start.sh" (executable), "q3a-tarvenol-server.service" and "README.txt".
// server.cfg holds every "+set" of serverCommandLine but those the engine
// takes only at its start (dedicated, net_port, fs_game, com_hunkmegs), which
// go on start.sh's line, and the console lines but the one that sets the remote control password
// (rconPassword), which the user sets by hand.
std::vector<ExportFile> exportFiles(const ExportInput& in);
// Writes them into `folder` (made when missing; its absolute path goes into
// the unit); the reason when it cannot, also when `folder` is there as
// something else than a folder or its path holds a character the game or
// systemd cannot take ('"', '+', a control character).
[[nodiscard]] std::string writeExport(const std::string& folder, const ExportInput& in);

}  // namespace Host
