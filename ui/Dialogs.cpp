// SPDX-License-Identifier: MIT
#include "ui/Dialogs.h"
#include "platform/Caption.h"

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <deque>

namespace Dialogs {
namespace {
// Shows the program's message boxes and runs its dialogs, or in test mode lets queued answers
// stand in for the user. The functions share one State, which holds the mode, the waiting answers,
// the record of boxes and the two hooks. message() and choose() first record the box, then either
// take the front answer or build a QMessageBox and translate its clicked button back to a Button
// value. Each box uses up one answer, so answers must be queued in the order the boxes will
// appear. exec() neither records nor uses answers.
struct State {
  bool testMode = false;
  std::deque<int> answers;
  std::vector<Shown> shown;
  std::function<int(QDialog*)> hook;
  std::function<void(QWidget*)> boxHook;
};
// The static is built on the first call, so it is ready even for a caller that runs during static
// initialization.
State& state() {
  static State s;
  return s;
}

// Takes a single Button value, not a set: a combination such as Yes | No matches no case and comes
// out as Ok.
QMessageBox::StandardButton toStandard(int button) {
  switch (button) {
    case Yes: return QMessageBox::Yes;
    case No: return QMessageBox::No;
    case Abort: return QMessageBox::Abort;
    default: return QMessageBox::Ok;
  }
}

// The button a closed box was answered with.
int answerOf(const QMessageBox& box) {
  // A box closed without a button being chosen has no clicked button; that ends in the default
  // case as 0.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok: return Ok;
    case QMessageBox::Yes: return Yes;
    case QMessageBox::No: return No;
    case QMessageBox::Abort: return Abort;
    default: return 0;
  }
}
}  // namespace

int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
            int buttons, int defaultButton) {
  return message(parent, icon, caption, text, QString(), buttons, defaultButton);
}

int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
            const QString& details, int buttons, int defaultButton) {
  State& s = state();
  s.shown.push_back({caption, icon, text, buttons, details});
  int gesture = 0;
  if (s.testMode) {
    if (s.answers.empty()) return defaultButton;
    const int answer = s.answers.front();
    s.answers.pop_front();
    // An ordinary answer ends here without a box being built. A gesture goes on, so that the box's
    // own escape handling decides the result.
    if (answer != PressEscape && answer != CloseBox) return answer;
    gesture = answer;
  }
  QMessageBox box(parent);
  box.setWindowTitle(caption);
  // Boxes name files, maps, bots, setups and players that come from outside:
  // their text is shown as it is, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  if (!details.isEmpty()) box.setDetailedText(details);
  box.setIcon(icon == Icon::Information ? QMessageBox::Information
              : icon == Icon::Warning   ? QMessageBox::Warning
                                        : QMessageBox::Critical);
  QMessageBox::StandardButtons standard;
  // toStandard() converts one value at a time, so the set is taken apart here: 6 (Yes | No) adds
  // two buttons.
  for (int b : {Yes, No, Abort, Ok})
    if (buttons & b) standard |= toStandard(b);
  box.setStandardButtons(standard);
  box.setDefaultButton(toStandard(defaultButton));
  // Esc and the close button answer No where the box offers it, else OK;
  // never Yes or Abort.
  if (buttons & No)
    box.setEscapeButton(QMessageBox::No);
  else if (buttons & Ok)
    box.setEscapeButton(QMessageBox::Ok);
  if (gesture == 0) {
    box.exec();
  } else {
    // exec() would block until someone answered; show() returns at once, so the hook and the
    // gesture can follow from here.
    box.show();
    if (s.boxHook) s.boxHook(&box);
    if (gesture == PressEscape) {
      // sendEvent() delivers before it returns and does not take ownership, so the event can live
      // on the stack and the box has handled it before answerOf() asks.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&box, &escape);
    } else {
      box.close();
    }
  }
  return answerOf(box);
}

int choose(QWidget* parent, Icon icon, const QString& caption, const QString& text,
           const QString& yes, const QString& no, const QString& abort, int defaultButton) {
  State& s = state();
  // A test reads the buttons' texts as the record's details.
  s.shown.push_back({caption, icon, text, Yes | No | Abort,
                     QStringList{yes, no, abort}.join(QLatin1Char('|'))});
  if (s.testMode) {
    if (s.answers.empty()) return defaultButton;
    const int answer = s.answers.front();
    // Unlike in message(), a gesture builds no box here and is turned straight into Abort.
    s.answers.pop_front();
    // Esc or closing the box cancels.
    return answer == PressEscape || answer == CloseBox ? Abort : answer;
  }
  QMessageBox box(parent);
  box.setWindowTitle(caption);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(icon == Icon::Information ? QMessageBox::Information
              : icon == Icon::Warning   ? QMessageBox::Warning
                                        : QMessageBox::Critical);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Abort);
  // The buttons exist only once setStandardButtons() has run. Renaming them leaves their standard
  // identity as it was, so answerOf() still recognizes them.
  box.button(QMessageBox::Yes)->setText(yes);
  box.button(QMessageBox::No)->setText(no);
  box.button(QMessageBox::Abort)->setText(abort);
  box.setDefaultButton(toStandard(defaultButton));
  box.setEscapeButton(QMessageBox::Abort);
  box.exec();
  const int answer = answerOf(box);
  // No recognized button counts as cancelling, so callers never receive 0 from a real box.
  return answer == 0 ? Abort : answer;
}

void showError(QWidget* parent, const QString& text) {
  message(parent, Icon::Error, programCaption(), text, Ok, Ok);
}

int exec(QDialog* dialog) {
  State& s = state();
  // In test mode the hook receives the dialog before it has been run, and what the hook returns
  // becomes the result.
  if (s.testMode) return s.hook ? s.hook(dialog) : int(QDialog::Rejected);
  return dialog->exec();
}

void setTestMode(bool on) { state().testMode = on; }
bool testMode() { return state().testMode; }
void queueAnswer(int button) { state().answers.push_back(button); }
void setDialogHook(std::function<int(QDialog*)> hook) { state().hook = std::move(hook); }
void setBoxHook(std::function<void(QWidget*)> hook) { state().boxHook = std::move(hook); }
const std::vector<Shown>& shown() { return state().shown; }
// Leftover answers go too, or they would answer the next boxes. Test mode and both hooks stay as
// they are.
void clearShown() {
  state().shown.clear();
  state().answers.clear();
}

}  // namespace Dialogs
