// SPDX-License-Identifier: MIT
#include "ui/pages/BottomBar.h"

#include <QLabel>
#include <QPushButton>

#include "ui/Widgets.h"

// Lays out the bar's buttons and the list of setups and passes the user's actions on as signals;
// it loads, saves and deletes nothing itself. The window fills the list through setSetups, where
// each item shows a text and carries the setup's path as its data. A choice goes out as
// setupChosen, and the window then asks chosenSetupPath for the file. With no item selected both
// getters return empty strings and the Delete button is off, so showDeletable has to run after
// each change of the selection.
TBottomBar::TBottomBar(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("Panel4"));
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  ButtonAbout = makeButton(this, "ButtonAbout", QStringLiteral("About"), 8, 12, 75, 25,
                           QStringLiteral("Look who wrote this program"));
  QLabel* label = makeLabel(this, QStringLiteral("LabelSetup"), QStringLiteral("Setup:"), 92, 18);
  ComboSetup = new TComboBox(this);
  ComboSetup->setObjectName(QStringLiteral("ComboSetup"));
  ComboSetup->setGeometry(130, 14, 150, 21);
  ComboSetup->setAccessibleName(QStringLiteral("Setup"));
  ComboSetup->setStatusTip(QStringLiteral("A saved setup: choosing one loads it"));
  label->setBuddy(ComboSetup);
  ButtonSaveSetup = makeButton(this, "ButtonSaveSetup", QStringLiteral("Save\u2026"), 286, 12, 70,
                               25, QStringLiteral("Save the options and the cycle as a setup"));
  ButtonDeleteSetup = makeButton(this, "ButtonDeleteSetup", QStringLiteral("Delete"), 360, 12, 70,
                                 25, QStringLiteral("Delete the chosen setup"));
  Button3 = makeButton(this, "Button3", QStringLiteral("Create && run Q3A"), 442, 12, 132, 25,
                       QStringLiteral("For execution is a valid cfg file mandatory, but you do "
                                      "not need to create a script every time"));
  Button3->setDefault(true);
  showDeletable();

  connect(ButtonAbout, &QPushButton::clicked, this, &TBottomBar::aboutClicked);
  // activated comes only from a choice by the user, so setSetups can refill the list and select an
  // item without loading a setup.
  connect(ComboSetup, &QComboBox::activated, this, [this] {
    showDeletable();
    emit setupChosen();
  });
  connect(ButtonSaveSetup, &QPushButton::clicked, this, &TBottomBar::saveSetupClicked);
  connect(ButtonDeleteSetup, &QPushButton::clicked, this, &TBottomBar::deleteSetupClicked);
  connect(Button3, &QPushButton::clicked, this, &TBottomBar::createClicked);
}

void TBottomBar::setSetups(const std::vector<std::pair<QString, QString>>& setups,
                           const QString& chosen) {
  ComboSetup->clear();
  for (const auto& [shown, path] : setups) ComboSetup->addItem(shown, path);
  // findData looks for the exact path; one that is not listed gives -1, which selects nothing,
  // just as an empty path does.
  ComboSetup->setCurrentIndex(chosen.isEmpty() ? -1 : ComboSetup->findData(chosen));
  showDeletable();
}

QString TBottomBar::chosenSetupPath() const {
  return ComboSetup->currentIndex() >= 0 ? ComboSetup->currentData().toString() : QString();
}

QString TBottomBar::chosenSetupText() const {
  return ComboSetup->currentIndex() >= 0 ? ComboSetup->currentText() : QString();
}

void TBottomBar::showDeletable() { ButtonDeleteSetup->setEnabled(ComboSetup->currentIndex() >= 0); }
