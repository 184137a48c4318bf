// SPDX-License-Identifier: MIT
#include "ui/GameImport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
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
#include "platform/Caption.h"
#include "platform/Platform.h"
#include "ui/Dialogs.h"

namespace {

const QString kCaption = programCaption();

// The import's lines, kept for the window once the run has ended, and its
// progress passed to the dialog on the window's thread.
class ThreadOutput : public Import::Output {
 public:
  ThreadOutput(QProgressDialog* dialog, std::vector<std::string>* problems)
      : FDialog(dialog), FProblems(problems) {}
  void print(const std::string&) override {}
  void problem(const std::string& line) override {
    if (FProblems) FProblems->push_back(line);
  }
  // The run may report thousands of steps a second: the window's thread is
  // sent one at a time, and shows the latest, so that it never lags behind
  // with old news while a Cancel waits.
  void progress(const std::string& text) override {
    if (text.empty()) return;
    {
      const std::lock_guard<std::mutex> hold(FLatest->mutex);
      FLatest->text = displayText(text);
      if (FLatest->posted) return;
      FLatest->posted = true;
    }
    QMetaObject::invokeMethod(
        FDialog, [dialog = FDialog, latest = FLatest] {
          QString label;
          {
            const std::lock_guard<std::mutex> hold(latest->mutex);
            label = latest->text;
            latest->posted = false;
          }
          if (dialog && !dialog->wasCanceled()) dialog->setLabelText(label);
        },
        Qt::QueuedConnection);
  }

 private:
  struct Latest {
    std::mutex mutex;
    QString text;
    bool posted = false;
  };
  std::shared_ptr<Latest> FLatest = std::make_shared<Latest>();
  QPointer<QProgressDialog> FDialog;
  std::vector<std::string>* FProblems;  // written by the run's thread alone
};

// While the import runs, the keys and clicks meant for any window but the
// progress dialog are dropped, not kept for later: the dialog is modal once
// it shows, and before that nothing may reach the window either.
class InputBlocker : public QObject {
 public:
  explicit InputBlocker(QWidget* allowed) : FAllowed(allowed) {
    qApp->installEventFilter(this);
  }
  ~InputBlocker() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Shortcut:
      case QEvent::ShortcutOverride:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
      case QEvent::ContextMenu:
      // Nor may the window be closed under the run that reports to it.
      case QEvent::Close:
        break;
      default:
        return false;
    }
    // An event for a window reaches its widget next, and is judged there.
    if (qobject_cast<QWindow*>(target)) return false;
    QWidget* widget = qobject_cast<QWidget*>(target);
    if (auto* shortcut = qobject_cast<QShortcut*>(target))
      widget = qobject_cast<QWidget*>(shortcut->parent());
    if (!widget) return false;
    if (FAllowed && (widget == FAllowed || FAllowed->isAncestorOf(widget))) return false;
    // A close event left accepted would close the window all the same.
    if (event->type() == QEvent::Close) event->ignore();
    return true;
  }

 private:
  QPointer<QWidget> FAllowed;
};

}  // namespace

Import::Outcome RunImportWithProgress(QWidget* parent, const Import::Options& given,
                                      std::vector<std::string>* problems) {
  std::atomic<bool> cancel{false};
  Import::Options options = given;
  options.cancel = &cancel;

  QProgressDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("ImportProgress"));
  dialog.setWindowTitle(kCaption);
  // The progress names the game's archives and files as they are, never read
  // as markup.
  auto* progressLabel = new QLabel(&dialog);
  progressLabel->setTextFormat(Qt::PlainText);
  dialog.setLabel(progressLabel);
  dialog.setLabelText(QStringLiteral("Reading the game's maps and bots\u2026"));
  dialog.setCancelButtonText(QStringLiteral("Cancel"));
  dialog.setRange(0, 0);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setMinimumWidth(360);
  dialog.setAutoClose(false);
  dialog.setAutoReset(false);
  // It shows once the run has taken a moment (below); a quick run shows nothing.
  dialog.setMinimumDuration(std::numeric_limits<int>::max());
  const auto cancelRun = [&] {
    cancel = true;
    dialog.setLabelText(QStringLiteral("Cancelling\u2026"));
  };
  QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, cancelRun);
  // Esc reaches the dialog as a rejection when its window is not the active
  // one (the Cancel shortcut works only there): that cancels too.
  QObject::connect(&dialog, &QDialog::rejected, &dialog, cancelRun);
  QTimer showLater;
  showLater.setSingleShot(true);
  QObject::connect(&showLater, &QTimer::timeout, &dialog, [&] {
    if (!cancel) dialog.show();
  });
  showLater.start(300);

  InputBlocker blocker(&dialog);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

  ThreadOutput out(&dialog, problems);
  QEventLoop loop;
  QFutureWatcher<Import::Outcome> watcher;
  QObject::connect(&watcher, &QFutureWatcher<Import::Outcome>::finished, &loop, &QEventLoop::quit);
  // No exception may cross into the window's thread unseen: it is kept and
  // thrown again here.
  std::exception_ptr thrown;
  watcher.setFuture(QtConcurrent::run([&]() -> Import::Outcome {
    try {
      return Import::run(options, out);
    } catch (...) {
      thrown = std::current_exception();
      return Import::Outcome();
    }
  }));
  if (!watcher.isFinished()) loop.exec();
  const Import::Outcome outcome = watcher.result();
  showLater.stop();
  dialog.hide();
  if (thrown) std::rethrow_exception(thrown);
  return outcome;
}

// ---- What an import refused ------------------------------------------------------

QString ImportProblemsText(const Import::Outcome& o, const std::vector<std::string>& problems,
                           const QString& source, QString* details) {
  if (o.cancelled || o.failed) return QString();
  const bool refused = o.archivesRefused + o.mapsRefused + o.botsRefused > 0;
  if (o.usable && !refused) return QString();
  const auto count = [](int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
  };
  QStringList parts;
  if (o.archivesRefused) parts << count(o.archivesRefused, "archive", "archives");
  if (o.mapsRefused) parts << count(o.mapsRefused, "map", "maps");
  if (o.botsRefused) parts << count(o.botsRefused, "bot", "bots");
  QString text;
  if (!o.usable)
    text = QStringLiteral("%1 gave no map or bot that can be played.").arg(source);
  else
    text = QStringLiteral("Some of the data of %1 could not be used.").arg(source);
  if (!parts.isEmpty()) {
    QString list = parts.takeLast();
    if (!parts.isEmpty()) list = parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + list;
    text += QStringLiteral(" Refused: %1.").arg(list);
  }
  if (o.usable)
    text += QStringLiteral(" %1 and %2 were added.")
                .arg(count(o.maps, "map", "maps"), count(o.bots, "bot", "bots"));
  // The first lines say why; all of them are behind "Show Details...".
  const std::size_t kFirst = 3;
  QStringList first, all;
  for (const std::string& line : problems) {
    if (first.size() < qsizetype(kFirst)) first << displayText(line);
    all << displayText(line);
  }
  if (!first.isEmpty()) text += QStringLiteral("\n\n") + first.join(QLatin1Char('\n'));
  if (problems.size() > kFirst)
    text += QStringLiteral("\n\n%1 more under \"Show Details\u2026\".")
                .arg(problems.size() - kFirst);
  if (details) *details = problems.size() > kFirst ? all.join(QLatin1Char('\n')) : QString();
  return text;
}

void TellImportProblems(QWidget* parent, const Import::Outcome& outcome,
                        const std::vector<std::string>& problems, const QString& source) {
  QString details;
  const QString text = ImportProblemsText(outcome, problems, source, &details);
  if (text.isEmpty()) return;
  Dialogs::message(parent, Dialogs::Icon::Warning, kCaption, text, details);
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
    QString item = displayText(i.name) + QStringLiteral("  \u2014  ") + displayText(folder);
    // A script folder that is there but is no folder is said so.
    const QString script = QFile::decodeName(i.scriptFolder.c_str());
    const QFileInfo info(script);
    if (info.exists() || info.isSymLink())
      if (const QString what = Platform::notAFolder(script); !what.isEmpty())
        item += QStringLiteral("  (its script folder %1 %2)").arg(displayText(i.scriptFolder), what);
    ListInstalls->addItem(item);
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
