// SPDX-License-Identifier: MIT
#pragma once
// A data folder and a catalogue folder in one temporary folder, and a run of
// the import from the one into the other, its lines recorded.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "gamedata/Import.h"
#include "tests/support/ImportRecorder.h"

namespace TestSupport {

class ImportFixture : public ::testing::Test {
 protected:
  QString data(const QString& relative = QString()) const {
    return FDir.filePath("data/" + relative);
  }
  QString home(const QString& relative) const { return FDir.filePath("home/" + relative); }
  std::string ini() const { return QFile::encodeName(home("KORVENTA.INI")).toStdString(); }
  Import::Outcome run(const std::vector<QString>& folders, bool dryRun = false,
                      bool replace = false) {
    Import::Options options;
    options.ini = ini();
    for (const QString& f : folders) options.folders.push_back(QFile::encodeName(f).toStdString());
    options.dryRun = dryRun;
    options.replacePictures = replace;
    FOut = ImportRecorder();
    return Import::run(options, FOut);
  }
  QTemporaryDir FDir;
  ImportRecorder FOut;
};

}  // namespace TestSupport
