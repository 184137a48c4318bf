// SPDX-License-Identifier: MIT
#include "ui/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "editing/Random.h"
#include "ini/IniFile.h"
#include "settings/Settings.h"
#include "text/Text.h"
#include "ui/Balancing.h"
#include "ui/Caption.h"
#include "ui/Dialogs.h"
#include "ui/Guard.h"
#include "ui/pages/BottomBar.h"
#include "ui/ResultsControl.h"
#include "ui/ServerControl.h"
#include "ui/pages/MapsPage.h"
#include "ui/pages/ServerPage.h"
#include "ui/pages/OptionsPage.h"
#include "ui/pages/TeamModPage.h"

TForm1* Form1 = nullptr;

namespace {

// The window's font: Tahoma, 11 pixels high. Where Tahoma is not installed,
// the metric-compatible Tahoma of Wine's fonts serves instead. Latin text is
// set without shaping (no kerning, as the system's own controls on Windows
// draw it), which makes laying out the window's many captions much quicker;
// scripts that need shaping still get it.
QFont windowFont() {
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
      for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf",
                               "/usr/share/fonts/truetype/wine/tahoma.ttf"})
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0) break;
    }
  }
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

TForm1::TForm1(QWidget* owner, Startup startup, std::shared_ptr<const IniFile> catalogue)
    : QMainWindow(owner) {
  Form1 = this;
  // 1. The window and its controls with their design values.
  BuildControls();
  ConnectHandlers();
  qApp->installEventFilter(this);
  if (startup == Startup::ControlsOnly) return;
  // 2. The random generator.
  TRandom::seedFromClock();
  // KORVENTA.INI is read once, for the catalogue and every step of the
  // settings below.
  FStartupIni = catalogue ? std::move(catalogue) : ReadIniFile();
  // 3. The catalogue. The map page shows the cycle once, as it comes back.
  FMaps->hold(true);
  LoadCatalogue();
  // 4. The settings, the rules applied in full, each slot's remembered map
  // and the remembered map page.
  const Settings::Values values = Settings::read(*FStartupIni);
  ApplySettings(values);
  ApplyRules(true);
  RestoreLastMaps(values);
  // 5. The cycle of the last run, maps and bots by name, with the line-ups.
  RestoreCycle();
  FMaps->hold(false);
  FStartupIni.reset();
  // 6. The saved setups, and a dedicated server kept running at the last close.
  FillSetupList();
  FServerControl->findKept();
  // 7. The history of matches, read from the game's logs once the window is
  // drawn.
  FResultsControl->start();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(programCaption());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Every control and box of the program uses the window's font.
  QApplication::setFont(windowFont());
  setFont(windowFont());
  setFixedSize(582, 508);

  auto* client = new QWidget(this);
  setCentralWidget(client);
  statusBar()->setObjectName(QStringLiteral("StatusBar1"));
  statusBar()->setFixedHeight(19);
  statusBar()->setSizeGripEnabled(false);

  PageControl1 = new QTabWidget(client);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  PageControl1->setGeometry(0, 0, 582, 441);
  FOptions = new TOptionsPage(PageControl1);
  FMaps = new TMapsPage(FCycle, FCatalogue, FPictures, PageControl1);
  FTeamMod = new TTeamModPage(PageControl1);
  auto* results = new QWidget(PageControl1);
  results->setObjectName(QStringLiteral("TabSheet4"));
  PageControl1->addTab(FOptions, QStringLiteral("Options"));
  PageControl1->addTab(FMaps, QStringLiteral("Maps and bots"));
  PageControl1->addTab(FTeamMod, QStringLiteral("Team Mod"));
  PageControl1->addTab(results, QStringLiteral("Results"));
  TResultsControl::Sources sources;
  sources.baseFolder = [this] { return FOptions->baseFolder(); };
  sources.mod = [this] { return FTeamMod->fsGame().trimmed(); };
  sources.gameProgram = [this] { return FOptions->gameProgram(); };
  sources.player = [this] { return typedBytes(FOptions->playerName()); };
  sources.mapTitle = [this](const std::string& map) {
    const std::string title = FCatalogue.scriptTitle(map);
    return title.empty() ? QString() : displayText(title);
  };
  sources.guard = [this](const std::function<void()>& handler) { RunHandler(handler); };
  FResultsControl = new TResultsControl(results, PageControl1, std::move(sources), this);
  FResultsPage = FResultsControl->page();
  FServerPage = new TServerPage(PageControl1);
  PageControl1->addTab(FServerPage, QStringLiteral("Server"));
  FServerControl = new TServerControl(FServerPage, this);
  FBottom = new TBottomBar(client);
  FBottom->setGeometry(0, 441, 582, 48);
  PageControl1->setCurrentWidget(FMaps);
}

void TForm1::RunHandler(const std::function<void()>& handler) {
  guarded(this, [&] {
    CommitTypedNumbers();
    handler();
  });
  ReportPictureErrors();
}

void TForm1::CommitTypedNumbers() {
  FOptions->commitTypedNumbers();
  FMaps->commitTypedNumbers();
  FTeamMod->commitTypedNumbers();
  FServerPage->commitTypedNumbers();
}

void TForm1::ReportPictureErrors() { FPictures.report(this); }

void TForm1::ConnectHandlers() {
  auto on = [this](auto handler) {
    return [this, handler](auto&&...) { RunHandler([&] { (this->*handler)(); }); };
  };
  connect(FOptions, &TOptionsPage::rulesClicked, this, on(&TForm1::RadioGroup1Click));
  connect(FOptions, &TOptionsPage::modelChosen, this, on(&TForm1::ComboBox1Change));
  connect(FOptions, &TOptionsPage::sideClicked, this, on(&TForm1::RadioGroup2Click));
  connect(FOptions, &TOptionsPage::baseFolderPickRequested, this, on(&TForm1::Button1Click));
  connect(FOptions, &TOptionsPage::gameProgramPickRequested, this,
          on(&TForm1::ButtonGameProgramClick));
  connect(FMaps, &TMapsPage::generateClicked, this, on(&TForm1::Button2Click));
  connect(FMaps, &TMapsPage::balanceClicked, this, [this] {
    RunHandler([this] { Balancing::balance(*this, FMaps->whatToGenerate()); });
  });
  connect(FServerPage, &TServerPage::programPickRequested, this,
          on(&TForm1::ButtonServerProgramClick));
  connect(FServerPage, &TServerPage::exportClicked, this, on(&TForm1::ButtonExportServerClick));
  connect(FServerPage, &TServerPage::aboutToShow, this, [this] {
    FServerPage->setDerivedProgram(
        derivedServerProgram(FOptions->gameProgram(), FOptions->baseFolder()));
  });
  FMaps->setRunner([this](const std::function<void()>& edit) { RunHandler(edit); });
  connect(FBottom, &TBottomBar::aboutClicked, this, on(&TForm1::ButtonAboutClick));
  connect(FBottom, &TBottomBar::createClicked, this, on(&TForm1::Button3Click));
  connect(FBottom, &TBottomBar::setupChosen, this, on(&TForm1::ComboSetupChange));
  connect(FBottom, &TBottomBar::saveSetupClicked, this, on(&TForm1::ButtonSaveSetupClick));
  connect(FBottom, &TBottomBar::deleteSetupClicked, this, on(&TForm1::ButtonDeleteSetupClick));

  // Enter presses the default button, "Create && run Q3A"; on a focused
  // button it presses that button.
  for (auto key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    connect(shortcut, &QShortcut::activated, this, [this] {
      if (auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget()))
        focused->click();
      else
        RunHandler([this] { Button3Click(); });
    });
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A server the program runs is stopped, kept running, or the window stays
  // (when the session ends nothing can wait for an answer: it is stopped).
  if (FEnding) {
    FServerControl->process().stop();
  } else if (!FServerControl->mayClose()) {
    event->ignore();
    return;
  }
  const std::optional<QString> failure = failureOf([this] {
    CommitTypedNumbers();
    FormClose();
  });
  // A failed save has left the file as it was. When the session ends no
  // question can wait: the program ends without its settings.
  if (!failure || FEnding) {
    event->accept();
    return;
  }
  const int answer = Dialogs::message(
      this, Dialogs::Icon::Warning, programCaption(),
      *failure + QStringLiteral("\n\nClose without saving the settings? The options changed "
                               "since the program started will be lost."),
      Dialogs::Yes | Dialogs::No, Dialogs::No);
  if (answer == Dialogs::Yes)
    event->accept();
  else
    event->ignore();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // The application is asked to quit (the session manager ends the session);
  // every window is closed next.
  if (watched == qApp && event->type() == QEvent::Quit) FEnding = true;
  // Drawn for the first time: the first reading of the logs begins.
  if (watched == this && event->type() == QEvent::Paint && !FDrawn) {
    FDrawn = true;
    QTimer::singleShot(0, this, [this] {
      RunHandler([this] {
        FResultsControl->firstLook();
      });
    });
  }
  return QMainWindow::eventFilter(watched, event);
}
