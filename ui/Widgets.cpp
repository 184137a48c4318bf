// SPDX-License-Identifier: MIT
#include "ui/Widgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>
#include <qdrawutil.h>

#include "text/Text.h"

namespace {

// Fusion draws a group box's frame from a small PNG among Qt's own resources,
// loaded by file name. Qt's image reader then loads every image-format plugin
// of the system (TIFF, WebP, MNG and the rest, with their libraries) to ask
// each whether it reads PNG: about 9 ms at start-up, more than drawing the
// whole window. This style reads that picture with the PNG reader named and
// draws the frame from it as Fusion does; any other style, or a Qt without
// the picture, draws the frame itself.
class TGroupFrameStyle : public QProxyStyle {
 public:
  explicit TGroupFrameStyle(const QString& base) : QProxyStyle(base) {
    QImageReader reader(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull()) FFrame = QPixmap::fromImage(picture);
  }

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox || FFrame.isNull() ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    // The frame starts below the title line.
    const auto* group = qobject_cast<const QGroupBox*>(widget);
    const int gap = 3;
    const int top = group && !group->isCheckable() && group->title().isEmpty()
                        ? gap
                        : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, nullptr, widget),
                               option->fontMetrics.height()) + gap;
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), FFrame);
  }

 private:
  QPixmap FFrame;
};

}  // namespace

QStyle* groupBoxStyle() {
  static TGroupFrameStyle* style = new TGroupFrameStyle(QApplication::style()->name());
  return style;
}

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent), FGroup(new QButtonGroup(this)), FColumns(columns) {
  setStyle(groupBoxStyle());
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    FGroup->addButton(button, i);
    FButtons.push_back(button);
  }
  connect(FGroup, &QButtonGroup::idClicked, this, [this] { emit clicked(); });
  placeButtons();
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  placeButtons();
}

// The items fill the box below its title in equal cells, column by column.
void TRadioGroup::placeButtons() {
  if (FButtons.empty()) return;
  const int rows = (int(FButtons.size()) + FColumns - 1) / FColumns;
  const QRect inside = contentsRect();
  const int top = inside.top() + 1;
  const int cellWidth = (width() - 12) / FColumns;
  const int cellHeight = std::max(1, (inside.bottom() - top - 1) / rows);
  const int buttonHeight = std::min(cellHeight, FButtons.front()->sizeHint().height());
  for (int i = 0; i < int(FButtons.size()); ++i) {
    const int row = i % rows, column = i / rows;
    FButtons[std::size_t(i)]->setGeometry(8 + column * cellWidth,
                                          top + row * cellHeight + (cellHeight - buttonHeight) / 2,
                                          cellWidth - 2, buttonHeight);
  }
}

int TRadioGroup::itemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::setItemIndex(int index) {
  if (index >= 0 && index < count()) {
    FButtons[std::size_t(index)]->setChecked(true);
    return;
  }
  FGroup->setExclusive(false);
  for (auto* button : FButtons) button->setChecked(false);
  FGroup->setExclusive(true);
}

TSpinner::TSpinner(const QString& upDownName, const QString& editName, int value,
                   int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent) {
  setObjectName(upDownName);
  lineEdit()->setObjectName(editName);
  setRange(minimum, maximum);
  setValue(value);
  setWrapping(false);
  setKeyboardTracking(false);
}

void TSpinner::commitTyped() {
  // Only a field whose text differs from its value holds something typed;
  // every handler commits every field, so the others are passed over cheaply.
  if (lineEdit()->text() != textFromValue(value())) interpretText();
}

// A typed number outside the range is held within it, as the arrows do.
void TSpinner::fixup(QString& input) const {
  QSpinBox::fixup(input);
  bool ok = false;
  const qlonglong typed = input.trimmed().toLongLong(&ok);
  if (ok) input = QString::number(std::clamp<qlonglong>(typed, minimum(), maximum()));
}

void TSpinner::stepBy(int steps) {
  const int before = value();
  QSpinBox::stepBy(steps);
  if (value() != before) emit stepped();
}

TBlankSpinner::TBlankSpinner(const QString& upDownName, const QString& editName, int minimum,
                             int maximum, QWidget* parent)
    : TSpinner(upDownName, editName, minimum - 1, minimum - 1, maximum, parent) {}

std::optional<int> TBlankSpinner::number() const {
  if (value() <= minimum()) return std::nullopt;
  return value();
}

void TBlankSpinner::setNumber(std::optional<int> number) {
  setValue(number ? std::clamp(*number, minimum() + 1, maximum()) : minimum());
}

QValidator::State TBlankSpinner::validate(QString& input, int& pos) const {
  if (input.trimmed().isEmpty()) return QValidator::Acceptable;
  return TSpinner::validate(input, pos);
}

QString TBlankSpinner::textFromValue(int value) const {
  return value <= minimum() ? QString() : TSpinner::textFromValue(value);
}

int TBlankSpinner::valueFromText(const QString& text) const {
  return text.trimmed().isEmpty() ? minimum() : TSpinner::valueFromText(text);
}

namespace {

// The look of a narrow list: the tick and the bar beside the names take no
// more room than they need; rows are 14 pixels high (more for a larger font)
// with the names four pixels after the tick. A style serves every list, much
// more cheaply than a style sheet per list.
class TNarrowListStyle : public QProxyStyle {
 public:
  explicit TNarrowListStyle(const QString& base) : QProxyStyle(base) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    switch (metric) {
      case PM_IndicatorWidth:
      case PM_IndicatorHeight:
        return 11;
      case PM_ScrollBarExtent:
        return 12;
      case PM_FocusFrameHMargin:  // the gap around a name is one more
        return 3;
      default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
  }
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_ItemViewItem) result.setHeight(qMax(result.height(), 14));
    return result;
  }
};

QStyle* narrowListStyle() {
  static TNarrowListStyle* style = new TNarrowListStyle(QApplication::style()->name());
  return style;
}

}  // namespace

namespace {

// The item data that holds a bot's own level.
constexpr int kLevelRole = Qt::UserRole + 1;
// The room a badge takes at the right of a row.
constexpr int kBadgeWidth = 14;

// Draws the items as usual, then the level badge of an item with one.
class TLevelBadgeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const int level = index.data(kLevelRole).toInt();
    if (level < 1) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The name gives way to the badge at the row's right end.
    QStyleOptionViewItem rest = option;
    rest.rect.setRight(option.rect.right() - kBadgeWidth);
    QStyledItemDelegate::paint(painter, rest, index);
    painter->save();
    drawLevelBadge(*painter, option.rect, level);
    painter->restore();
  }
};

}  // namespace

void drawLevelBadge(QPainter& painter, const QRect& area, int level) {
  const int d = std::min(12, area.height());
  const QRect disc(area.right() - d, area.top() + (area.height() - d) / 2, d, d);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Darker for the harder levels.
  static const QColor colours[5] = {QColor(0x2e, 0x7d, 0x32), QColor(0x55, 0x8b, 0x2f),
                                    QColor(0xb2, 0x6a, 0x00), QColor(0xc6, 0x28, 0x28),
                                    QColor(0x6a, 0x1b, 0x9a)};
  painter.setBrush(colours[std::clamp(level, 1, 5) - 1]);
  painter.drawEllipse(disc);
  QFont font = painter.font();
  font.setPixelSize(std::max(6, d - 3));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter, QString::number(level));
}

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TLevelBadgeDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
  setStyle(narrowListStyle());
  verticalScrollBar()->setStyle(narrowListStyle());
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    if (!FQuiet) emit tickToggled(row(item));
  });
}

namespace {

constexpr Qt::ItemFlags kTickItemFlags =
    Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;

}  // namespace

TItemTexts::TItemTexts(const std::vector<std::string>& bytes) {
  FShown.reserve(qsizetype(bytes.size()));
  FBytes.reserve(qsizetype(bytes.size()));
  for (const std::string& item : bytes) {
    FShown.append(displayText(item));
    FBytes.append(QByteArray(item.data(), qsizetype(item.size())));
  }
}

TItemTexts::~TItemTexts() = default;

const std::vector<std::unique_ptr<QListWidgetItem>>& TItemTexts::tickItems() const {
  if (FTickItems.empty() && !FShown.isEmpty()) {
    FTickItems.reserve(std::size_t(FShown.size()));
    for (qsizetype i = 0; i < FShown.size(); ++i) {
      auto item = std::make_unique<QListWidgetItem>(FShown[i]);
      item->setData(Qt::UserRole, FBytes[i]);
      item->setFlags(kTickItemFlags);
      item->setCheckState(Qt::Unchecked);
      if (!FDescription.isEmpty()) {
        item->setData(kLevelRole, 0);
        item->setToolTip(FDescription);
        item->setData(Qt::AccessibleDescriptionRole, FDescription);
      }
      FTickItems.push_back(std::move(item));
    }
  }
  return FTickItems;
}

const std::vector<std::unique_ptr<QStandardItem>>& TItemTexts::comboItems() const {
  if (FComboItems.empty() && !FShown.isEmpty()) {
    // What a combo box makes for addItem: the text and the bytes as user data.
    FComboItems.reserve(std::size_t(FShown.size()));
    for (qsizetype i = 0; i < FShown.size(); ++i) {
      auto item = std::make_unique<QStandardItem>(FShown[i]);
      item->setData(FBytes[i], Qt::UserRole);
      FComboItems.push_back(std::move(item));
    }
  }
  return FComboItems;
}

void TCheckListBox::addItemBytes(const std::string& bytes) {
  FQuiet = true;
  auto* item = new QListWidgetItem(displayText(bytes), this);
  item->setData(Qt::UserRole, QByteArray(bytes.data(), qsizetype(bytes.size())));
  item->setFlags(kTickItemFlags);
  item->setCheckState(Qt::Unchecked);
  FQuiet = false;
}

void TCheckListBox::addItemsBytes(const TItemTexts& items) {
  const std::vector<std::unique_ptr<QListWidgetItem>>& prepared = items.tickItems();
  const int first = count();
  // One insertion for all the items, which the view takes in at once. Each
  // new item then takes the prepared item's text, bytes, flags and tick; none
  // has been laid out or drawn yet, so the copies need no announcing.
  insertItems(first, items.shown());
  for (std::size_t i = 0; i < prepared.size(); ++i) *item(first + int(i)) = *prepared[i];
}

std::string TCheckListBox::itemBytes(int index) const {
  const QListWidgetItem* it = item(index);
  if (!it) return std::string();
  return it->data(Qt::UserRole).toByteArray().toStdString();
}

bool TCheckListBox::isTicked(int index) const {
  const QListWidgetItem* it = item(index);
  return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::setTicked(int index, bool ticked) {
  QListWidgetItem* it = item(index);
  if (!it) return;
  FQuiet = true;
  it->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  FQuiet = false;
}

int TCheckListBox::tickedCount() const {
  int n = 0;
  for (int i = 0; i < count(); ++i) n += isTicked(i) ? 1 : 0;
  return n;
}

void TCheckListBox::setItemLevel(int index, int level, const QString& description) {
  QListWidgetItem* it = item(index);
  if (!it) return;
  FQuiet = true;
  it->setData(kLevelRole, level >= 1 && level <= 5 ? level : 0);
  it->setToolTip(description);
  it->setData(Qt::AccessibleDescriptionRole, description);
  FQuiet = false;
}

int TCheckListBox::itemLevel(int index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->data(kLevelRole).toInt() : 0;
}

void TCheckListBox::keyPressEvent(QKeyEvent* event) {
  const int row = currentRow();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (row >= 0 && plain && event->key() >= Qt::Key_0 && event->key() <= Qt::Key_5) {
    emit levelKeyPressed(row, event->key() - Qt::Key_0);
    event->accept();
    return;
  }
  // The menu key and Shift+F10 open the highlighted item's menu.
  const bool menuKey = event->key() == Qt::Key_Menu ||
                       (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
  if (row >= 0 && menuKey) {
    event->accept();
    if (QListWidgetItem* it = item(row))
      emit levelMenuRequested(row, viewport()->mapToGlobal(visualItemRect(it).center()));
    return;
  }
  QListWidget::keyPressEvent(event);
}

void TCheckListBox::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse names the item under it; the menu key and Shift+F10 the
  // highlighted one, with the menu beside it.
  int row = currentRow();
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Mouse) {
    row = indexAt(event->pos()).row();
    if (row >= 0) setCurrentRow(row);
  } else if (QListWidgetItem* it = item(row)) {
    at = viewport()->mapToGlobal(visualItemRect(it).center());
  }
  if (row < 0) return;
  event->accept();
  emit levelMenuRequested(row, at);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) { setEditable(false); }

void TComboBox::addItemBytes(const std::string& bytes) {
  addItem(displayText(bytes), QByteArray(bytes.data(), qsizetype(bytes.size())));
}

void TComboBox::addItemsBytes(const TItemTexts& items) {
  const std::vector<std::unique_ptr<QStandardItem>>& prepared = items.comboItems();
  auto* store = qobject_cast<QStandardItemModel*>(model());
  if (!store) {
    for (const auto& row : prepared) addItem(row->text(), row->data(Qt::UserRole));
    return;
  }
  // The items addItem would make, appended in one insertion.
  QList<QStandardItem*> rows;
  rows.reserve(qsizetype(prepared.size()));
  for (const auto& row : prepared) rows.append(row->clone());
  store->invisibleRootItem()->appendRows(rows);
}

std::string TComboBox::selectedBytes() const {
  if (currentIndex() < 0) return std::string();
  return itemData(currentIndex()).toByteArray().toStdString();
}

TImage::TImage(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

void TImage::setPicture(const QImage& image) {
  FPicture = QPixmap::fromImage(image);
  update();
}

void TImage::clearPicture() {
  if (FPicture.isNull()) return;
  FPicture = QPixmap();
  update();
}

bool TImage::isFree() const { return FPicture.isNull(); }

void TImage::setBadge(int level) {
  const int badgeLevel = level >= 1 && level <= 5 ? level : 0;
  if (badgeLevel == FBadge) return;
  FBadge = badgeLevel;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), FPicture);
  // Top right, clear of the frame's edge.
  if (FBadge > 0) drawLevelBadge(painter, QRect(0, 2, width() - 2, 14), FBadge);
}

void nameAfterLabel(QLabel* label, QWidget* field) {
  label->setBuddy(field);
  if (qobject_cast<QAbstractItemView*>(field)) field->setAccessibleName(label->text());
}

void setCaption(QLabel* label, const QString& text) {
  label->setText(text);
  if (auto* list = qobject_cast<QAbstractItemView*>(label->buddy())) list->setAccessibleName(text);
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y,
                  const QString& hint) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  label->move(x, y);
  label->adjustSize();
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
