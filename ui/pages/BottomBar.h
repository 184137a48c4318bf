// SPDX-License-Identifier: MIT
#pragma once
// The bar under the pages: "About", the saved setups ("Setup:", "Save…",
// "Delete") and "Create & run Q3A", the window's default button.
#include <QFrame>
#include <QString>
#include <utility>
#include <vector>

class QPushButton;
class TComboBox;

class TBottomBar : public QFrame {
  Q_OBJECT
 public:
  explicit TBottomBar(QWidget* parent);

  // The setups listed in "Setup:": the text each is shown by and its file;
  // the one whose file is `chosen` is selected (none for an empty path).
  // "Delete" works only on a chosen one.
  void setSetups(const std::vector<std::pair<QString, QString>>& setups, const QString& chosen);
  // The chosen setup's file and text; empty when none is chosen.
  QString chosenSetupPath() const;
  QString chosenSetupText() const;

 signals:
  void aboutClicked();
  void setupChosen();
  void saveSetupClicked();
  void deleteSetupClicked();
  void createClicked();

 private:
  void showDeletable();

  QPushButton* ButtonAbout = nullptr;
  TComboBox* ComboSetup = nullptr;
  QPushButton* ButtonSaveSetup = nullptr;
  QPushButton* ButtonDeleteSetup = nullptr;
  QPushButton* Button3 = nullptr;
};
