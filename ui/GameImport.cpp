// SPDX-License-Identifier: MIT
#include "ui/GameImport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

#include "text/Text.h"
#include "gamedata/FirstStart.h"
#include "ui/Dialogs.h"

namespace {

const QString kCaption = QStringLiteral("Q3A Tarvenol");

// The import's lines kept for later, and its progress in a dialog that shows
// only once the run has taken half a second.
class ProgressOutput : public Import::Output {
 public:
  ProgressOutput(QWidget* parent, std::vector<std::string>* problems)
      : FParent(parent), FProblems(problems) {
    FClock.start();
  }
  void print(const std::string&) override {}
  void problem(const std::string& line) override {
    if (FProblems) FProblems->push_back(line);
  }
  void progress(const std::string& text) override {
    if (!FDialog && FClock.elapsed() >= 500) {
      FDialog = std::make_unique<QProgressDialog>(FParent);
      FDialog->setObjectName(QStringLiteral("ImportProgress"));
      FDialog->setWindowTitle(kCaption);
      FDialog->setCancelButton(nullptr);
      FDialog->setRange(0, 0);
      FDialog->setMinimumDuration(0);
      FDialog->setWindowModality(Qt::ApplicationModal);
      FDialog->setMinimumWidth(360);
      FDialog->show();
    }
    if (!FDialog) return;
    if (!text.empty()) FDialog->setLabelText(displayText(text));
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }

 private:
  QWidget* FParent;
  std::vector<std::string>* FProblems;
  QElapsedTimer FClock;
  std::unique_ptr<QProgressDialog> FDialog;
};

}  // namespace

Import::Outcome RunImportWithProgress(QWidget* parent, const Import::Options& options,
                                      std::vector<std::string>* problems) {
  ProgressOutput out(parent, problems);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  return Import::run(options, out);
}

// ---- The choice between several games ---------------------------------------------

TFormInstalls::TFormInstalls(const std::vector<Installs::Install>& installs, QWidget* owner)
    : QDialog(owner) {
  setObjectName(QStringLiteral("FormInstalls"));
  setWindowTitle(kCaption);
  auto* label = new QLabel(
      QStringLiteral("Several games are installed. Which one do you want to play?"), this);
  label->setObjectName(QStringLiteral("LabelInstalls"));
  ListInstalls = new QListWidget(this);
  ListInstalls->setObjectName(QStringLiteral("ListInstalls"));
  label->setBuddy(ListInstalls);
  ListInstalls->setAccessibleName(label->text());
  for (const Installs::Install& i : installs) {
    const std::string folder = i.dataFolders.empty() ? i.scriptFolder : i.dataFolders.front();
    ListInstalls->addItem(displayText(i.name) + QStringLiteral("  \u2014  ") + displayText(folder));
  }
  ListInstalls->setCurrentRow(0);
  ButtonOk = new QPushButton(QStringLiteral("OK"), this);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListInstalls, &QListWidget::itemActivated, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(ListInstalls);
  layout->addLayout(buttons);
  resize(480, 200);
}

int TFormInstalls::Chosen() const {
  return result() == QDialog::Accepted ? ListInstalls->currentRow() : -1;
}

// ---- The first start ---------------------------------------------------------------

namespace FirstStartForm {

Result Run(const QString& ini, const IniFile& catalogue, const Installs::Places& places) {
  Result result;
  if (!FirstStart::isFirstStart(catalogue)) return result;
  const std::vector<Installs::Install> installs = Installs::findInstalls(places);
  if (installs.empty()) {
    result.outcome = Outcome::NoneFound;
    return result;
  }
  std::size_t chosen = 0;
  if (installs.size() > 1) {
    TFormInstalls dialog(installs);
    Dialogs::exec(&dialog);
    if (dialog.Chosen() < 0) {
      result.outcome = Outcome::Cancelled;
      return result;
    }
    chosen = std::size_t(dialog.Chosen());
  }
  const Installs::Install& install = installs[chosen];
  result.game = displayText(install.name);

  // The engine makes its home folder only once it has run; the script goes
  // there before that.
  FirstStart::makeScriptFolder(install);
  // The last line of a failed import says why.
  std::vector<std::string> problems;
  const Import::Outcome outcome = RunImportWithProgress(
      nullptr, FirstStart::importOptions(install, QFile::encodeName(ini).toStdString()),
      &problems);
  if (outcome.failed) {
    result.outcome = Outcome::Failed;
    result.reason = problems.empty() ? QString() : displayText(problems.back());
    return result;
  }
  result.outcome = Outcome::Filled;
  return result;
}

void Tell(QWidget* window, const Result& result) {
  if (result.outcome == Outcome::NoneFound)
    Dialogs::message(
        window, Dialogs::Icon::Information, kCaption,
        QStringLiteral("No game was found on this computer.\n\n"
                       "OpenArena is free: install the Debian package \"openarena\" "
                       "(sudo apt-get install openarena) and start Q3A Tarvenol again to "
                       "play it.\n\n"
                       "The base folder on the Options page can also point at any game "
                       "folder: its maps and bots are then added to the catalogue."));
  else if (result.outcome == Outcome::Failed)
    Dialogs::message(window, Dialogs::Icon::Warning, kCaption,
                     QStringLiteral("The maps and bots of %1 could not be added to the "
                                    "catalogue.\n\n%2")
                         .arg(result.game, result.reason));
}

}  // namespace FirstStartForm
