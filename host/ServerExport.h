// SPDX-License-Identifier: MIT
#pragma once
// "Export server...": a folder that runs the same set-up on another machine:
// the script, server.cfg with the server's options, start.sh with the exact
// command line, a systemd unit and a short README.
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
  std::string user;                    // the game's user for the unit
};

struct ExportFile {
  std::string name;   // inside the folder
  std::string bytes;
  bool executable = false;
};

// The files of the folder.
std::vector<ExportFile> exportFiles(const ExportInput& in);
// Writes them into `folder` (made when missing); the reason when it cannot.
[[nodiscard]] std::string writeExport(const std::string& folder, const ExportInput& in);

}  // namespace Host
