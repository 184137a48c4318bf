// SPDX-License-Identifier: MIT
#pragma once
// Every modal box and dialog of the program goes through here, so a test can
// answer it in advance and read back what was shown.
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QWidget;

namespace Dialogs {

enum class Icon { Information, Warning, Error };
enum Button { Ok = 1, Yes = 2, No = 4, Abort = 8 };
// What a test can do to a box instead of pressing a button: the box is then
// really shown and the key or the close reaches it.
enum Gesture { PressEscape = 0x100, CloseBox = 0x200 };

struct Shown {
  QString caption;
  Icon icon;
  QString text;
  int buttons;  // a set of Button values
  QString details = QString();  // the text behind "Show Details..."
};

// Shows a modal message box and returns the button pressed. Esc and closing
// the box answer No when the box offers it, else OK (0 when it offers
// neither).
int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
            int buttons = Ok, int defaultButton = Ok);
// The same with a longer text that the box keeps behind its "Show Details..." button.
int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
            const QString& details, int buttons = Ok, int defaultButton = Ok);

// A question whose buttons say what they do: `names` gives the text of each
// button offered (Yes, No, Abort), in that order. Esc and closing the box
// answer Abort ("Cancel"), which must be offered.
int choose(QWidget* parent, Icon icon, const QString& caption, const QString& text,
           const QString& yes, const QString& no, const QString& abort, int defaultButton);

// The program's general error box: error icon, caption "Q3A Tarvenol", OK.
void showError(QWidget* parent, const QString& text);

// Runs a dialog modally and returns its result.
int exec(QDialog* dialog);

// --- for tests -------------------------------------------------------------
// In test mode no box is shown: message() records what it would have shown
// and returns the next queued answer (or, with none queued, the default
// button); a queued Gesture shows the box and answers what the box makes of
// it. exec() hands the dialog to the dialog hook, or rejects it.
void setTestMode(bool on);
bool testMode();
void queueAnswer(int button);
void setDialogHook(std::function<int(QDialog*)> hook);
// Called with a box that a queued Gesture shows, once it is on the screen and
// before the gesture reaches it (a test grabs what the box draws).
void setBoxHook(std::function<void(QWidget*)> hook);
const std::vector<Shown>& shown();
void clearShown();

}  // namespace Dialogs
