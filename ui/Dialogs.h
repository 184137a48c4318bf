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

struct Shown {
  QString caption;
  Icon icon;
  QString text;
  int buttons;  // a set of Button values
};

// Shows a modal message box and returns the button pressed (0 when the box
// was closed without one).
int message(QWidget* parent, Icon icon, const QString& caption, const QString& text,
            int buttons = Ok, int defaultButton = Ok);

// The program's general error box: error icon, caption "Q3A Tarvenol", OK.
void showError(QWidget* parent, const QString& text);

// Runs a dialog modally and returns its result.
int exec(QDialog* dialog);

// --- for tests -------------------------------------------------------------
// In test mode no box is shown: message() records what it would have shown
// and returns the next queued answer (or, with none queued, the default
// button); exec() hands the dialog to the dialog hook, or rejects it.
void setTestMode(bool on);
bool testMode();
void queueAnswer(int button);
void setDialogHook(std::function<int(QDialog*)> hook);
const std::vector<Shown>& shown();
void clearShown();

}  // namespace Dialogs
