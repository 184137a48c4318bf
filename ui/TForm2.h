// SPDX-License-Identifier: MIT
#pragma once
// The base-folder picker: a directory list with its drive list. The folder
// that is open in the list (not the one merely highlighted) is the answer.
#include <QDialog>
#include <QString>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* owner = nullptr);

  // Opens a folder in the directory list; false when it does not exist or
  // cannot be read (the list then stays as it was).
  bool OpenFolder(const QString& path);
  // Opens the nearest folder that can be opened: the folder itself, else its
  // nearest parent that can, else the home folder. False when none can.
  bool OpenNearest(const QString& path);
  // The open folder: full path, native separators, no trailing separator
  // except for a root folder.
  QString OpenedFolder() const;

  // "OK": hands the open folder to the main window's Edit9 and closes.
  void Button1Click();

  QListWidget* DirectoryListBox1 = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activate(QListWidgetItem* item);
  void ShowDriveOf(const QString& path);

  QString FOpened;
};

// The picker while it exists.
extern TForm2* Form2;
