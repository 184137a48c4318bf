// SPDX-License-Identifier: MIT
#include "host/ServerExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace Host {

namespace {

// Turns a server's command line, console lines and cycle script into a folder that can run the
// server by itself: two cfg files, a start script, a systemd unit and a readme. writeExport checks
// the names and the folder, then writes what exportFiles composes in memory. Within exportFiles,
// serverCfg has to run before the start script is put together, because it sorts out the settings
// that belong on the command line and hands them back through its reference parameters.
constexpr const char* kUnitName = "q3a-tarvenol-server.service";

// The commands of a command line as the engine splits it: at "+" outside
// double quotes, each without its blanks around.
std::vector<std::string> commands(const std::string& line) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  // Pieces of blanks alone are dropped, such as the one before the first "+".
  auto finish = [&]() {
    const std::size_t first = current.find_first_not_of(' ');
    if (first != std::string::npos)
      out.push_back(current.substr(first, current.find_last_not_of(' ') - first + 1));
    current.clear();
  };
  for (const char c : line) {
    // The quotes stay in the text and only switch the splitting off: +set sv_hostname "A+B" +exec
    // x.cfg gives two commands, the first still holding "A+B".
    if (c == '"') quoted = !quoted;
    if (c == '+' && !quoted) {
      finish();
      continue;
    }
    current += c;
  }
  finish();
  return out;
}

// A word for sh: as it stands when it holds only safe characters, else in
// single quotes (a single quote inside as '\'').
std::string shWord(const std::string& text) {
  // An empty text is not plain, so it becomes '' and still counts as a word for sh.
  bool plain = !text.empty();
  for (const char c : text) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ':' || c == ',' ||
                      c == '@';
    if (!safe) plain = false;
  }
  if (plain) return text;
  std::string out = "'";
  // it's becomes 'it'\''s': the quotes close, an escaped quote follows, and they open again.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A path in a unit file: "%" starts a specifier there.
std::string unitPath(const std::string& path) {
  std::string out;
  for (const char c : path) out += c == '%' ? std::string("%%") : std::string(1, c);
  return out;
}

// A command in ExecStart=: in double quotes, with "\" and '"' escaped and
// "$" doubled (systemd expands variables there).
std::string unitCommand(const std::string& path) {
  std::string out = "\"";
  for (const char c : unitPath(path)) {
    if (c == '\\' || c == '"') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out + "\"";
}

// A console line that sets the remote control password (the engine's cvar
// names ignore case).
bool isRconLine(const std::string& line) {
  std::string lower;
  for (const char c : line) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  // Each start ends in a blank, so a longer variable name that merely begins the same way does not
  // match.
  for (const char* start : {"set rconpassword ", "seta rconpassword ", "rconpassword ", "set rcon_password "})
    if (lower.starts_with(start)) return true;
  return false;
}

// Returns the text of server.cfg. Settings for the command line go to startOnly as three words
// each, and the value of "dedicated" replaces the caller's default only when the command line sets
// it.
std::string serverCfg(const ExportInput& in, std::vector<std::string>& startOnly, std::string& dedicated) {
  std::string out =
      "// The game server's options, then its cycle of maps and bots.\n"
      "// start.sh sets what the server takes only when it starts.\n";
  for (const std::string& command : commands(in.serverCommandLine)) {
    if (!command.starts_with("set ")) continue;  // "+exec" comes last below
    const std::string rest = command.substr(4);
    const std::string variable = rest.substr(0, rest.find(' '));
    // "set fs_game mymod" gives fs_game and mymod; a command without a second blank gives an empty
    // value.
    const std::string value =
        variable.size() < rest.size() ? rest.substr(variable.size() + 1) : std::string();
    if (variable == "dedicated") {
      dedicated = value;
    } else if (variable == "net_port") {
      // start.sh gives the port.
    } else if (variable == "fs_game" || variable == "com_hunkmegs") {
      startOnly.push_back("+set");
      startOnly.push_back(variable);
      startOnly.push_back(value);
    } else {
      out += command + "\n";
    }
  }
  // Only the remote control password is held back; other console lines, such as one that sets
  // g_password, go into the file.
  for (const std::string& line : in.console)
    if (!isRconLine(line)) out += line + "\n";
  out +=
      "// For remote control (rcon), set a password of your own and remove the slashes:\n"
      "// set rconPassword \"choose-a-password\"\n";
  // The script runs last, when the options above are already set.
  out += "exec " + in.scriptName + ".cfg\n";
  return out;
}

}  // namespace

// File names are relative to the export folder, and nothing is written to disk here.
std::vector<ExportFile> exportFiles(const ExportInput& in) {
  std::vector<ExportFile> files;
  std::string script;
  for (const std::string& line : in.scriptLines) script += line + "\n";
  files.push_back({in.gameDir + "/" + in.scriptName + ".cfg", script, false});

  std::vector<std::string> startOnly;
  std::string dedicated = "1";
  files.push_back({in.gameDir + "/server.cfg", serverCfg(in, startOnly, dedicated), false});

  const std::string port = std::to_string(in.port);
  // The script changes to its own folder first, so $PWD is right wherever it is called from. With
  // exec the server takes the shell's place, so systemd watches the server process itself.
  std::string start =
      "#!/bin/sh\n"
      "# Starts the dedicated server with this folder as its home, where it finds\n"
      "# " +
      in.gameDir +
      "/server.cfg and the cycle's script. Arguments are passed on.\n"
      "cd \"$(dirname \"$0\")\" || exit 1\n"
      "exec " +
      shWord(in.serverProgram) + " +set fs_homepath \"$PWD\" +set dedicated " + shWord(dedicated) +
      " +set net_port " + port;
  // shWord leaves "+set" bare, as "+" is among its plain characters, and quotes a value only where
  // sh needs it.
  for (const std::string& word : startOnly) start += " " + shWord(word);
  start += " +exec server.cfg \"$@\"\n";
  files.push_back({"start.sh", start, true});

  // Without a folder the unit shows a path to be filled in; writeExport always supplies the real
  // one.
  const std::string folder = in.folder.empty() ? std::string("/path/to/this/folder") : in.folder;
  std::string unit =
      "[Unit]\n"
      "Description=Q3A Tarvenol dedicated game server\n"
      "After=network.target\n"
      "\n"
      "[Service]\n";
  if (!in.user.empty()) unit += "User=" + in.user + "\n";
  unit += "WorkingDirectory=" + unitPath(folder) + "\n";
  unit += "ExecStart=" + unitCommand(folder + "/start.sh") + "\n";
  // on-failure leaves a server that ended with status 0 stopped.
  unit +=
      "Restart=on-failure\n"
      "\n"
      "[Install]\n"
      "WantedBy=multi-user.target\n";
  files.push_back({kUnitName, unit, false});

  std::string readme =
      "Q3A Tarvenol: a dedicated game server\n"
      "\n"
      "start.sh         starts the server (" +
      in.serverProgram +
      ") with this folder as its home.\n"
      "" +
      in.gameDir +
      "/server.cfg  the server's options; it runs the cycle's script last.\n"
      "" +
      in.gameDir + "/" + in.scriptName +
      ".cfg  the cycle of maps and bots.\n"
      "" +
      std::string(kUnitName) +
      "  a systemd unit that keeps the server running.\n"
      "\n"
      "Run it:        sh start.sh   (type \"quit\" in its console to end it)\n"
      "Open the port: UDP " +
      port +
      " in the firewall, for players from outside.\n"
      "Remote control: set rconPassword in server.cfg first.\n"
      "Install the unit (the folder must stay where it is, or edit the paths in it):\n"
      "  sudo cp " +
      std::string(kUnitName) +
      " /etc/systemd/system/\n"
      "  sudo systemctl daemon-reload\n"
      "  sudo systemctl enable --now " +
      std::string(kUnitName) + "\n";
  files.push_back({"README.txt", readme, false});
  return files;
}

// Returns an empty string on success, else the reason. It stops at the first failure, and files
// written before that stay.
std::string writeExport(const std::string& folder, const ExportInput& in) {
  if (folder.empty()) return "No folder is given.";
  // The files stay inside the folder.
  for (const std::string& name : {in.gameDir, in.scriptName})
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
      return "The game's folder or the script's name is empty or not a plain name.";
  // The path must be absolute because the systemd unit repeats it.
  const QString dir = QDir::cleanPath(QFileInfo(QString::fromStdString(folder)).absoluteFilePath());
  for (const QChar c : dir)
    if (c == QLatin1Char('"') || c == QLatin1Char('+') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return "The folder's path holds a character the game cannot take in its home folder (\", + or a "
             "control character).";
  const QFileInfo info(dir);
  if (info.exists() && !info.isDir()) return "\"" + dir.toStdString() + "\" is there but is not a folder.";
  if (!QDir().mkpath(dir)) return "The folder \"" + dir.toStdString() + "\" cannot be made.";

  ExportInput placed = in;
  placed.folder = dir.toStdString();
  for (const ExportFile& file : exportFiles(placed)) {
    const QString path = dir + QLatin1Char('/') + QString::fromStdString(file.name);
    // The cfg files lie in the gameDir subfolder, which may not exist yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
      return "The folder \"" + QFileInfo(path).absolutePath().toStdString() + "\" cannot be made.";
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      return "\"" + path.toStdString() + "\" cannot be written: " + out.errorString().toStdString();
    // A failed write is not tested here because QSaveFile remembers it and commit() then fails,
    // leaving an existing file as it was.
    out.write(file.bytes.data(), static_cast<qint64>(file.bytes.size()));
    if (!out.commit())
      return "\"" + path.toStdString() + "\" cannot be written: " + out.errorString().toStdString();
    // Set after commit(), when the finished file stands under its final name; the execute bits are
    // added to the permissions it has.
    if (file.executable && !QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner |
                                                            QFileDevice::ExeGroup | QFileDevice::ExeOther))
      return "\"" + path.toStdString() + "\" cannot be made executable.";
  }
  return {};
}

}  // namespace Host
