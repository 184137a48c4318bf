// SPDX-License-Identifier: MIT
// The window's controls placed at fixed positions, and the names assistive
// technology gives them.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/Widgets.h"

// Builds the window's controls at fixed pixel positions, without Qt layouts. The make functions
// hand each new widget to its parent and give it an object name, by which the settings code later
// finds it. A label and its list are tied through the label's buddy: nameAfterLabel sets it, and
// setCaption follows it. A later change of such a label therefore goes through setCaption, or the
// list keeps its old accessible name.
void nameAfterLabel(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  if (qobject_cast<QAbstractItemView*>(field)) field->setAccessibleName(label->text());
}

// A label with no buddy, or with one that is no item view, just gets its text.
void setCaption(QLabel* label, const QString& text) {
  label->setText(text);
  if (auto* list = qobject_cast<QAbstractItemView*>(label->buddy())) list->setAccessibleName(text);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  const QString& hint) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Plain text also keeps the label in step with the measuring below, which counts "<b>" as three
  // characters rather than as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->move(x, y);
  // The size of its plain text, laid out once (adjustSize would lay it out
  // three times over).
  label->resize(label->fontMetrics().boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignLeft, text).size());
  label->setStatusTip(hint);
  return label;
}

QFrame* makeLoweredFrame(QWidget* parent, const QString& name, int x, int y, int w, int h) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(name);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setLineWidth(1);
  frame->setGeometry(x, y, w, h);
  return frame;
}

QLineEdit* makeEdit(QWidget* parent, const char* name, int x, int y, int w) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(x, y, w, 21);
  return edit;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int x, int y,
                     bool ticked, const QString& hint) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  box->move(x, y);
  // Ticked before the caller has the box and can connect to it, so the first value runs no handler
  // of the caller's.
  box->setChecked(ticked);
  box->adjustSize();
  box->setStatusTip(hint);
  return box;
}

TSpinner* makeSpinner(QWidget* parent, const char* upDown, const char* edit, int value, int minimum,
                      int maximum, int x, int y, int w) {
  auto* spinner = new TSpinner(QString::fromLatin1(upDown), QString::fromLatin1(edit), value,
                               minimum, maximum, parent);
  spinner->setGeometry(x, y, w, 21);
  return spinner;
}

QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                     int h, const QString& hint) {
  auto* group = new QGroupBox(title, parent);
  // A widget doesn't own the style it is given, so this one must outlive the group.
  group->setStyle(groupBoxStyle());
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(x, y, w, h);
  group->setStatusTip(hint);
  return group;
}

TRadioGroup* makeRadioGroup(QWidget* parent, const char* name, const QString& title,
                            const QStringList& items, int columns, int index, int x, int y, int w,
                            int h, const QString& hint) {
  auto* group = new TRadioGroup(title, items, columns, parent);
  group->setObjectName(QString::fromLatin1(name));
  group->setGeometry(x, y, w, h);
  // The buttons are placed once the group has its final size.
  group->placeButtons();
  group->setItemIndex(index);
  group->setStatusTip(hint);
  return group;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h, const QString& hint) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, w, h);
  button->setStatusTip(hint);
  // Inside a dialog a push button is auto-default, and Enter could then press it.
  button->setAutoDefault(false);
  return button;
}

// Mirrors the box: the tick goes to the right of its text.
void putBoxOnRight(QCheckBox* box) { box->setLayoutDirection(Qt::RightToLeft); }
