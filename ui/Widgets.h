// SPDX-License-Identifier: MIT
#pragma once
// Small widgets that behave like the controls the window is drawn with:
// changes made by code run no handler unless stated, changes by the user do.
#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QListView>
#include <QSpinBox>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;

// A titled group of radio buttons with an item index (-1: none selected).
class TRadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  TRadioGroup(const QString& title, const QStringList& items, int columns,
              QWidget* parent);
  int itemIndex() const;
  int count() const { return int(FButtons.size()); }
  // Selects an item by code; runs no handler. Values outside 0..count-1
  // leave no item selected.
  void setItemIndex(int index);
  QRadioButton* button(int index) const { return FButtons.at(std::size_t(index)); }
 signals:
  // The user selected an item.
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 public:
  // Lays the items out over the box's current size.
  void placeButtons();

 private:
  QButtonGroup* FGroup;
  int FColumns;
  std::vector<QRadioButton*> FButtons;
};

// An edit field with an up-down spinner: one widget whose value never leaves
// its range. The widget carries the up-down's name, its edit field the edit's.
class TSpinner : public QSpinBox {
  Q_OBJECT
 public:
  TSpinner(const QString& upDownName, const QString& editName, int value,
           int minimum, int maximum, QWidget* parent);
  QLineEdit* edit() const { return lineEdit(); }
  void stepBy(int steps) override;
  // Makes the number shown in the edit field the value, held within the
  // range; a field left empty shows the value again. Raises no stepped().
  void commitTyped();
 signals:
  // The value was stepped with the arrows, the keys or the wheel; typing a
  // number does not raise it.
  void stepped();

 protected:
  void fixup(QString& input) const override;
};

// A spinner whose field may be left blank, for a value that is otherwise
// taken from elsewhere. Blank is one below the range of numbers and shows as
// an empty field: deleting the number, typing one below the range or stepping
// below the lowest number leaves it blank; stepping up from blank gives the
// lowest number.
class TBlankSpinner : public TSpinner {
  Q_OBJECT
 public:
  TBlankSpinner(const QString& upDownName, const QString& editName, int minimum, int maximum,
                QWidget* parent);
  // The number shown, nothing while blank.
  std::optional<int> number() const;
  // Shows a number (held within the range), or a blank field.
  void setNumber(std::optional<int> number);
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  QString textFromValue(int value) const override;
  int valueFromText(const QString& text) const override;
};

// Items made once from their bytes, to fill several lists alike: every list
// shares the same texts (the bytes shown as text, and the bytes themselves)
// until it changes its own.
class TItemTexts {
 public:
  TItemTexts() = default;
  explicit TItemTexts(const std::vector<std::string>& bytes);
  int count() const { return int(FShown.size()); }
  // Adds `more` after these items.
  void append(const TItemTexts& more);

  const QStringList& shown() const { return FShown; }
  // The bytes of each item, as the user data of its row.
  const QList<QVariant>& data() const { return FData; }

 private:
  QStringList FShown;
  QList<QVariant> FData;
};

// The rows of a list of items that keep the bytes they were made from: the
// text shown (display and edit role) and the bytes (user role; a drop-down
// list's own addItem may keep other user data there). The rows of a
// list with ticks also hold a tick and a skill level each. Lists filled from
// the same TItemTexts share its texts, so a thousand names cost each list one
// tick and one level per row.
class TItemModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // The role that holds an item's own level (0: none).
  static constexpr int kLevelRole = Qt::UserRole + 1;

  TItemModel(bool ticks, QObject* parent);
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
  bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

  // Appends the items, unticked and without a level of their own.
  void append(const TItemTexts& items);
  void clear();
  QByteArray bytes(int row) const { return FData[row].toByteArray(); }
  bool ticked(int row) const { return FTicked[std::size_t(row)] != 0; }
  // Ticks or unticks without raising userTicked.
  void setTicked(int row, bool ticked);
  int tickedCount() const { return FTickedCount; }
  int level(int row) const { return FLevels[std::size_t(row)]; }
  // Gives every row its level (none for rows beyond `levels`) and every level
  // 0..5 its description; only rows whose level changes are redrawn.
  void setLevels(const std::vector<int>& levels, const std::array<QString, 6>& descriptions);
  const QString& description(int row) const { return FDescriptions[std::size_t(level(row))]; }
 signals:
  // A tick changed through the model's interface, as a view changes it for
  // the user's click or key.
  void userTicked(int row);

 private:
  void changeTick(int row, bool ticked);
  bool FTicks;
  QStringList FShown;
  QList<QVariant> FData;
  std::vector<quint8> FTicked;
  std::vector<quint8> FLevels;
  int FTickedCount = 0;
  // The description of each level, 0 (none of its own) to 5.
  std::array<QString, 6> FDescriptions;
};

// A list with a tick per item. Items show text; each keeps the bytes it was
// made from, so names go back out exactly as they came in. The view takes
// its items when it is first shown (or first asked where an item is drawn):
// a window of many lists, most of them on pages not on show, starts faster.
// Until then the list keeps its highlighted item itself.
class TCheckListBox : public QListView {
  Q_OBJECT
 public:
  explicit TCheckListBox(QWidget* parent);
  void addItemBytes(const std::string& bytes);
  // Appends all the items at once, each unticked, as addItemBytes would.
  void addItemsBytes(const TItemTexts& items);
  int count() const { return FItems->rowCount(); }
  void clear();
  int currentRow() const;
  // Makes an item the highlighted one, as a click on it does (-1: none).
  void setCurrentRow(int row);
  QString itemText(int index) const;
  std::string itemBytes(int index) const;
  // The item's tooltip and accessible description: its level's description.
  QString itemToolTip(int index) const;
  // Where the item is drawn, in the viewport's coordinates.
  QRect itemRect(int index);
  void scrollToRow(int index);
  bool isTicked(int index) const;
  // Ticks or unticks by code; runs no handler.
  void setTicked(int index, bool ticked);
  int tickedCount() const { return FItems->tickedCount(); }
  // Shows each item's own skill level (1..5) as a small badge beside its
  // name, or none (0; items beyond `levels` too); the tooltip and accessible
  // description give the level's description, one for each level 0..5. The
  // item's text stays the name, so typing a name still finds it.
  void setItemLevels(const std::vector<int>& levels, const std::array<QString, 6>& descriptions) {
    FItems->setLevels(levels, descriptions);
  }
  int itemLevel(int index) const;
  // The items, ticks and levels (also before the view has taken them).
  TItemModel* items() const { return FItems; }
 signals:
  // The user ticked or unticked an item; the list already shows the new tick.
  void tickToggled(int index);
  // On the highlighted item: a key 0..5 was pressed (0 back to the group).
  void levelKeyPressed(int index, int level);
  // A menu of levels was asked for an item: right-click, the menu key or
  // Shift+F10; `at` is where it opens, in global coordinates.
  void levelMenuRequested(int index, QPoint at);
  // Another item is highlighted, by the user or by code (-1: none).
  void currentRowChanged(int row);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;

 public:
  // Typing finds an item by its name, as in any list.
  void keyboardSearch(const QString& search) override;

 private:
  bool valid(int index) const { return index >= 0 && index < count(); }
  // Gives the view its items, once.
  void attachItems();
  TItemModel* FItems;
  bool FAttached = false;
  // The highlighted item while the view has not taken the items.
  int FPendingRow = -1;
};

// A pick-only drop-down list whose items keep the bytes they were made from.
class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent);
  void addItemBytes(const std::string& bytes);
  // Appends all the items at once, as addItemBytes would one by one.
  void addItemsBytes(const TItemTexts& items);
  // The bytes of the selected item; empty when nothing is selected.
  std::string selectedBytes() const;

 private:
  TItemModel* FItems;
};

// A picture view that stretches its picture over the whole frame. A plain
// widget that only paints its picture: the window holds 171 of them.
class TImage : public QWidget {
  Q_OBJECT
 public:
  TImage(const QString& name, QWidget* parent);
  void setPicture(const QImage& image);
  void clearPicture();
  // A frame is free while it holds no picture.
  bool isFree() const;
  // The picture as it was given, before stretching; null while free.
  QPixmap pixmap() const { return FPicture; }
  // A bot's own skill level drawn as a badge in the corner (0: none).
  void setBadge(int level);
  int badge() const { return FBadge; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap FPicture;
  int FBadge = 0;
};

// Draws a skill level badge (the digit in a small dark disc) in a corner of `area`.
void drawLevelBadge(QPainter& painter, const QRect& area, int level);

// The style every group box of the window is drawn in: the application's
// style, with the frame drawn without a search through Qt's image plugins.
QStyle* groupBoxStyle();

// Names a field after its label for assistive technology: the label becomes
// the field's buddy. A list takes no name from a buddy, so it also takes the
// label's text as its accessible name, which setCaption keeps in step.
void nameAfterLabel(QLabel* label, QWidget* field);
// Sets a label's text, and the accessible name of the list it names.
void setCaption(QLabel* label, const QString& text);

// Controls placed at fixed positions, as the windows are drawn.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  const QString& hint = QString());
QFrame* makeLoweredFrame(QWidget* parent, const QString& name, int x, int y, int w, int h);
QLineEdit* makeEdit(QWidget* parent, const char* name, int x, int y, int w);
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, int x, int y,
                     bool ticked, const QString& hint = QString());
TSpinner* makeSpinner(QWidget* parent, const char* upDown, const char* edit, int value, int minimum,
                      int maximum, int x, int y, int w);
QGroupBox* makeGroup(QWidget* parent, const char* name, const QString& title, int x, int y, int w,
                     int h, const QString& hint = QString());
TRadioGroup* makeRadioGroup(QWidget* parent, const char* name, const QString& title,
                            const QStringList& items, int columns, int index, int x, int y, int w,
                            int h, const QString& hint = QString());
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w,
                        int h, const QString& hint = QString());
// A check box whose caption stands left of its box.
void putBoxOnRight(QCheckBox* box);
