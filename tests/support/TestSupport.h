// SPDX-License-Identifier: MIT
#pragma once
// What the window tests share: a folder that stands in for the program's data
// folder, fixture pictures, and a window built with its boxes answered.
#include <QByteArray>
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "ui/TForm1.h"
#include "ui/Widgets.h"

class QComboBox;
class QAbstractItemView;

namespace TestSupport {

// A temporary folder used as the program's data folder while it lives.
class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  QString path() const;  // with the trailing separator
  QString file(const QString& relative) const;
  void write(const QString& relative, const QByteArray& bytes) const;
  QByteArray read(const QString& relative) const;
  void writeIni(const QByteArray& bytes) const { write(QStringLiteral("KORVENTA.INI"), bytes); }
  // A plain-colour JPEG of w x h pixels.
  void writeJpeg(const QString& relative, int w = 16, int h = 16,
                 QColor colour = Qt::darkGreen) const;

 private:
  QTemporaryDir FDir;
};

// Boxes are recorded and answered from the queue; no box is shown.
void useTestDialogs();

// A main window built in the sandbox's folder (boxes in test mode).
std::unique_ptr<TForm1> makeWindow();

// A plain-colour JPEG of w x h pixels, as bytes.
std::string jpegBytes(int w = 32, int h = 32, QColor colour = Qt::darkRed, int quality = -1);

// The items of a list as it shows them.
QStringList items(const QComboBox* combo);
QStringList items(const QAbstractItemView* list);
QStringList items(const TCheckListBox* list);
// The texts of the boxes shown so far, for a failure's message.
QByteArray boxes();

// Markup in a text from outside that draws something of its own when it is
// read as markup: text() is `<style>…</style><img src="…"><h1>MMMM</h1>`, a
// heading and a square picture in magenta; name() is the heading alone, which
// holds no blank, '=', ';' or '"', so that it can be a catalogue key too. A
// widget that shows them as text draws their letters in its own colour.
class Markup {
 public:
  Markup();
  QString text() const { return FText; }
  QString name() const;
  std::string bytes() const { return FText.toStdString(); }
  // Whether the widget, as it draws itself now, shows the magenta anywhere.
  bool drawnIn(QWidget* widget) const;
  static const QColor& colour();

 private:
  QTemporaryDir FDir;
  QString FText;
};

template <class T>
T* find(QWidget* root, const QString& name) {
  return root->findChild<T*>(name);
}

// ---- The "Maps and bots" page as the user works it ---------------------------
// Its one set of controls shows the slot on show: the map list and the bot
// lists of that slot.
TComboBox* mapList(const TForm1& w);
TCheckListBox* botList(const TForm1& w, Team team = Team::Red);
// Brings a slot's page to the front, as a click on its tab does.
void showSlot(TForm1& w, int slot);
// Chooses a map on a slot as the user does in its map list.
void chooseMap(TForm1& w, int slot, const QString& map);
// Ticks or unticks an item of a slot's bot list as the user does.
void userTick(TForm1& w, int slot, Team team, int item, bool ticked = true);
// The item of a list that shows the text; -1 for none.
int itemOf(const TCheckListBox* list, const QString& text);
// The names of a slot's line-up, in tick order.
QStringList lineupOf(TForm1& w, int slot, Team team = Team::Red);

// A control of the window by the object name it is known by, as a user or
// assistive technology reaches it; a missing one stops the test.
template <class T>
T* control(const QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no control %s", name);
  return found;
}

}  // namespace TestSupport
