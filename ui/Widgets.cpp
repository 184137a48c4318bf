// SPDX-License-Identifier: MIT
#include "ui/Widgets.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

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
  // The picture is read once, here. If the read fails, FFrame stays null, and drawPrimitive takes
  // that as the sign to leave the frame to the base style.
  explicit TGroupFrameStyle(const QString& base) : QProxyStyle(base) {
    QImageReader reader(
        QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
    // While detection is on, the format name is only a first hint and Qt may still go on to ask
    // its other readers.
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
    // A plain box without a title starts its frame 3 pixels down. Otherwise the taller of the
    // indicator and the text decides: an indicator of 14 and a font height of 16 give 16 + 3 = 19.
    // A widget that is not a group box counts as titled.
    const int top = group && !group->isCheckable() && group->title().isEmpty()
                        ? gap
                        : qMax(pixelMetric(PM_ExclusiveIndicatorHeight, nullptr, widget),
                               option->fontMetrics.height()) + gap;
    // The margins keep the 6-pixel corners of the picture unscaled; only the parts between them
    // stretch with the box.
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), FFrame);
  }

 private:
  QPixmap FFrame;
};

}  // namespace

// One style object serves every caller. QWidget::setStyle takes no ownership, so the object is
// never deleted and outlives the boxes using it. It is made at the first call from the application
// style of that moment, so the application must exist by then, and a later change of style is not
// followed.
QStyle* groupBoxStyle() {
  static TGroupFrameStyle* style = new TGroupFrameStyle(QApplication::style()->name());
  return style;
}

// Each button's id in the group is its index in FButtons, which is what lets itemIndex return the
// checked id directly. `columns` must be at least 1, since placeButtons divides by it.
TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, int columns,
                         QWidget* parent)
    : QGroupBox(title, parent), FGroup(new QButtonGroup(this)), FColumns(columns) {
  setStyle(groupBoxStyle());
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    FGroup->addButton(button, i);
    FButtons.push_back(button);
  }
  // idClicked comes from clicks and not from setChecked, which is why setItemIndex stays silent.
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
  // Rounds up, so a last, partly filled column still counts: 5 items in 2 columns give (5 + 2 - 1)
  // / 2 = 3 rows.
  const int rows = (int(FButtons.size()) + FColumns - 1) / FColumns;
  const QRect inside = contentsRect();
  const int top = inside.top() + 1;
  const int cellWidth = (width() - 12) / FColumns;
  // Held at 1 or more, so a box too short for its rows never yields a zero or negative height.
  const int cellHeight = std::max(1, (inside.bottom() - top - 1) / rows);
  const int buttonHeight = std::min(cellHeight, FButtons.front()->sizeHint().height());
  for (int i = 0; i < int(FButtons.size()); ++i) {
    // With 3 rows, item 4 lands in row 4 % 3 = 1 of column 4 / 3 = 1; items 0 to 2 fill column 0
    // first.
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
  // An exclusive group refuses to leave all its buttons unchecked, so exclusivity is lifted while
  // they are cleared and then restored.
  FGroup->setExclusive(false);
  for (auto* button : FButtons) button->setChecked(false);
  FGroup->setExclusive(true);
}

TSpinner::TSpinner(const QString& upDownName, const QString& editName, int value,
                   int minimum, int maximum, QWidget* parent)
    : QSpinBox(parent) {
  setObjectName(upDownName);
  lineEdit()->setObjectName(editName);
  // The range must come before the value: a new QSpinBox runs from 0 to 99 and would cut a larger
  // starting value down.
  setRange(minimum, maximum);
  setValue(value);
  setWrapping(false);
  // Without tracking, valueChanged waits until the entry is finished instead of firing at each
  // digit typed.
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
  // Parsed as 64 bits, so a number too large for an int is still clamped: in a range of 1 to 100,
  // "5000000000" becomes "100". Text that is no number at all keeps what QSpinBox made of it.
  const qlonglong typed = input.trimmed().toLongLong(&ok);
  if (ok) input = QString::number(std::clamp<qlonglong>(typed, minimum(), maximum()));
}

// QSpinBox sends arrows, keys and wheel through here, while setValue bypasses it. Comparing the
// values keeps a step against either end of the range silent, as wrapping is off.
void TSpinner::stepBy(int steps) {
  const int before = value();
  QSpinBox::stepBy(steps);
  if (value() != before) emit stepped();
}

// The value one below the lowest number becomes both the spin box's minimum and its starting
// value. For numbers 1 to 100 the real range is 0 to 100, with 0 meaning blank. In the other
// methods minimum() is therefore the blank value, not the lowest number.
TBlankSpinner::TBlankSpinner(const QString& upDownName, const QString& editName, int minimum,
                             int maximum, QWidget* parent)
    : TSpinner(upDownName, editName, minimum - 1, minimum - 1, maximum, parent) {}

std::optional<int> TBlankSpinner::number() const {
  if (value() <= minimum()) return std::nullopt;
  return value();
}

void TBlankSpinner::setNumber(std::optional<int> number) {
  // Clamping from minimum() + 1 keeps a given number from turning into blank: with numbers 1 to
  // 100, setNumber(0) shows 1, and only nullopt leaves the field empty.
  setValue(number ? std::clamp(*number, minimum() + 1, maximum()) : minimum());
}

QValidator::State TBlankSpinner::validate(QString& input, int& pos) const {
  // Accepting empty text lets a deleted number stand as an entry; otherwise QSpinBox would correct
  // the field back to its previous value.
  if (input.trimmed().isEmpty()) return QValidator::Acceptable;
  return TSpinner::validate(input, pos);
}

// The counterpart of valueFromText: the blank value becomes empty text here and empty text becomes
// the blank value there. Change both together, or commitTyped will see a difference that is not
// one.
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
    // Only raises the height, so rows that a larger font has made taller keep their size.
    if (type == CT_ItemViewItem) result.setHeight(qMax(result.height(), 14));
    return result;
  }
};

// Shared by all the lists and never deleted, under the same conditions as groupBoxStyle: widgets
// do not own it, and it keeps the application style found at the first call.
QStyle* narrowListStyle() {
  static TNarrowListStyle* style = new TNarrowListStyle(QApplication::style()->name());
  return style;
}

}  // namespace

namespace {

// The item data that holds a bot's own level.
constexpr int kLevelRole = TItemModel::kLevelRole;
// The room a badge takes at the right of a row.
constexpr int kBadgeWidth = 14;

// Draws the items as usual, then the level badge of an item with one.
class TLevelBadgeDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // An item without level data yields an invalid QVariant, whose toInt is 0, so it takes the
    // plain path.
    const int level = index.data(kLevelRole).toInt();
    if (level < 1) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // The name gives way to the badge at the row's right end.
    QStyleOptionViewItem rest = option;
    // The narrowed copy ends the name before the disc. In a row whose right edge is 99, the item
    // stops at 85 and the 12-pixel disc covers 87 to 98.
    rest.rect.setRight(option.rect.right() - kBadgeWidth);
    QStyledItemDelegate::paint(painter, rest, index);
    // drawLevelBadge changes the hints, pen, brush and font and does not put them back; the view
    // uses this painter for the next rows too.
    painter->save();
    drawLevelBadge(*painter, option.rect, level);
    painter->restore();
  }
};

}  // namespace

void drawLevelBadge(QPainter& painter, const QRect& area, int level) {
  const int d = std::min(12, area.height());
  // The disc sits one pixel in from the area's right edge and is centred in its height: in an area
  // 14 high it is 12 wide, with one pixel above and below.
  const QRect disc(area.right() - d, area.top() + (area.height() - d) / 2, d, d);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // Darker for the harder levels.
  static const QColor colours[5] = {QColor(0x2e, 0x7d, 0x32), QColor(0x55, 0x8b, 0x2f),
                                    QColor(0xb2, 0x6a, 0x00), QColor(0xc6, 0x28, 0x28),
                                    QColor(0x6a, 0x1b, 0x9a)};
  // The clamp keeps the index within the five colours, but the digit is drawn from the level as
  // given, so callers are expected to pass 1 to 5.
  painter.setBrush(colours[std::clamp(level, 1, 5) - 1]);
  painter.drawEllipse(disc);
  QFont font = painter.font();
  font.setPixelSize(std::max(6, d - 3));
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(disc, Qt::AlignCenter, QString::number(level));
}

// Text and bytes are appended in step, so index i means the same item in both lists. The bytes are
// copied with their explicit size, which preserves zero bytes inside an item.
TItemTexts::TItemTexts(const std::vector<std::string>& bytes) {
  FShown.reserve(qsizetype(bytes.size()));
  FData.reserve(qsizetype(bytes.size()));
  for (const std::string& item : bytes) {
    FShown.append(displayText(item));
    FData.append(QByteArray(item.data(), qsizetype(item.size())));
  }
}

void TItemTexts::append(const TItemTexts& more) {
  FShown += more.FShown;
  FData += more.FData;
}

TItemModel::TItemModel(bool ticks, QObject* parent) : QAbstractListModel(parent), FTicks(ticks) {}

int TItemModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(FShown.size());
}

// Ticks, levels and descriptions exist only in a model made with ticks. Without them the tick role
// returns an invalid value, which makes the delegate draw no check box.
QVariant TItemModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return QVariant();
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return FShown[row];
    case Qt::UserRole:
      return FData[row];
    case Qt::CheckStateRole:
      return FTicks ? QVariant(ticked(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    case kLevelRole:
      return FTicks ? QVariant(level(row)) : QVariant();
    case Qt::ToolTipRole:
    case Qt::AccessibleDescriptionRole:
      return FTicks && !description(row).isEmpty() ? QVariant(description(row)) : QVariant();
    default:
      return QVariant();
  }
}

bool TItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      FShown[row] = value.toString();
      break;
    case Qt::UserRole:
      FData[row] = value;
      break;
    case Qt::CheckStateRole: {
      if (!FTicks) return false;
      const bool tick = value.toInt() == Qt::Checked;
      // An unchanged tick ends here as a success. Going on would break changeTick's precondition
      // and count the row twice.
      if (tick == ticked(row)) return true;
      changeTick(row, tick);
      emit dataChanged(index, index, {Qt::CheckStateRole});
      // Raised last, when the tick, the count and the views are already up to date, so a handler
      // can read the new state. setTicked ends after dataChanged, which keeps changes by code
      // apart from the user's.
      emit userTicked(row);
      return true;
    }
    default:
      return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags TItemModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
         (FTicks ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

// FShown, FData, FTicked and FLevels run parallel, one entry per row, and must all grow at the
// same place between begin and end. New rows are blank, unticked and without a level until setData
// fills them.
bool TItemModel::insertRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || row > rowCount() || count < 1) return false;
  beginInsertRows(QModelIndex(), row, row + count - 1);
  for (int i = 0; i < count; ++i) {
    FShown.insert(row, QString());
    FData.insert(row, QVariant());
  }
  FTicked.insert(FTicked.begin() + row, std::size_t(count), 0);
  FLevels.insert(FLevels.begin() + row, std::size_t(count), 0);
  endInsertRows();
  return true;
}

bool TItemModel::removeRows(int row, int count, const QModelIndex& parent) {
  if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) return false;
  beginRemoveRows(QModelIndex(), row, row + count - 1);
  FShown.remove(row, count);
  FData.remove(row, count);
  // Must run before the erase, while the ticks can still be read. Each is 0 or 1, so removing rows
  // with 1, 0, 1 lowers the count by 2.
  for (int i = row; i < row + count; ++i) FTickedCount -= FTicked[std::size_t(i)];
  FTicked.erase(FTicked.begin() + row, FTicked.begin() + row + count);
  FLevels.erase(FLevels.begin() + row, FLevels.begin() + row + count);
  endRemoveRows();
  return true;
}

void TItemModel::append(const TItemTexts& items) {
  // With nothing to add, the last row announced below would lie before the first, which
  // beginInsertRows does not allow.
  if (items.shown().isEmpty()) return;
  const int first = rowCount();
  beginInsertRows(QModelIndex(), first, first + int(items.shown().size()) - 1);
  if (first == 0) {
    // An empty list takes the shared texts as they are.
    FShown = items.shown();
    FData = items.data();
  } else {
    FShown += items.shown();
    FData += items.data();
  }
  // Resizing fills only the new rows with zeros; ticks and levels of the rows already there are
  // kept.
  FTicked.resize(std::size_t(FShown.size()), 0);
  FLevels.resize(std::size_t(FShown.size()), 0);
  endInsertRows();
}

// Signals a reset rather than a removal of rows, and TCheckListBox relies on that signal to drop
// its pending row. The level descriptions are kept for the next items.
void TItemModel::clear() {
  beginResetModel();
  FShown.clear();
  FData.clear();
  FTicked.clear();
  FLevels.clear();
  FTickedCount = 0;
  endResetModel();
}

// The caller must have checked that the row exists and that its tick really changes, because the
// count moves by one without a comparison.
void TItemModel::changeTick(int row, bool ticked) {
  FTickedCount += ticked ? 1 : -1;
  FTicked[std::size_t(row)] = ticked ? 1 : 0;
}

void TItemModel::setTicked(int row, bool ticked) {
  if (row < 0 || row >= rowCount() || ticked == this->ticked(row)) return;
  changeTick(row, ticked);
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::CheckStateRole});
}

// Rows keep the first and last change found, and one dataChanged covers that span: changes in rows
// 2 and 7 report 2 to 7. New descriptions touch rows whose level stays the same, so then the whole
// list is reported.
void TItemModel::setLevels(const std::vector<int>& levels,
                           const std::array<QString, 6>& descriptions) {
  const bool described = FDescriptions != descriptions;
  FDescriptions = descriptions;
  int first = -1, last = -1;
  for (int row = 0; row < rowCount(); ++row) {
    const int given = std::size_t(row) < levels.size() ? levels[std::size_t(row)] : 0;
    // Anything outside 1 to 5 is stored as 0, which also keeps the index into the six descriptions
    // valid. Levels {3, 9} for three rows are stored as 3, 0, 0.
    const quint8 own = quint8(given >= 1 && given <= 5 ? given : 0);
    if (FLevels[std::size_t(row)] == own) continue;
    FLevels[std::size_t(row)] = own;
    if (first < 0) first = row;
    last = row;
  }
  if (described && rowCount() > 0) {
    first = 0;
    last = rowCount() - 1;
  }
  if (first >= 0)
    emit dataChanged(index(first), index(last),
                     {kLevelRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

TCheckListBox::TCheckListBox(QWidget* parent)
    : QListView(parent), FItems(new TItemModel(true, this)) {
  setItemDelegate(new TLevelBadgeDelegate(this));
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lets the view measure one row and use its size for all, which matters for long lists.
  setUniformItemSizes(true);
  setStyle(narrowListStyle());
  // A style set on a widget does not pass to its children, so the scroll bar needs it separately.
  verticalScrollBar()->setStyle(narrowListStyle());
  connect(FItems, &TItemModel::userTicked, this, &TCheckListBox::tickToggled);
  // Emptied, the list has no highlighted item, as a view of the items finds.
  connect(FItems, &QAbstractItemModel::modelReset, this, [this] { FPendingRow = -1; });
}

// The flag is set before the model is handed over, so that currentRow already asks the view when
// the signals raised here reach a handler. Restoring the pending row passes through
// currentChanged, which announces that row once more.
void TCheckListBox::attachItems() {
  if (FAttached) return;
  FAttached = true;
  setModel(FItems);
  if (FPendingRow >= 0) setCurrentIndex(FItems->index(FPendingRow));
  FPendingRow = -1;
}

void TCheckListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QListView::currentChanged(current, previous);
  // An invalid index has row -1, which is the value the signal uses for no highlighted item.
  emit currentRowChanged(current.row());
}

void TCheckListBox::showEvent(QShowEvent* event) {
  // Comes before the base class handles the event, so the view already has its items when it is
  // shown.
  attachItems();
  QListView::showEvent(event);
}

void TCheckListBox::keyboardSearch(const QString& search) {
  attachItems();
  QListView::keyboardSearch(search);
}

void TCheckListBox::addItemBytes(const std::string& bytes) {
  addItemsBytes(TItemTexts({bytes}));
}

void TCheckListBox::addItemsBytes(const TItemTexts& items) { FItems->append(items); }

void TCheckListBox::clear() { FItems->clear(); }

int TCheckListBox::currentRow() const {
  // Before attaching, the view has no model and thus no current index, so the pending row answers
  // instead.
  return FAttached ? currentIndex().row() : FPendingRow;
}

void TCheckListBox::setCurrentRow(int row) {
  if (FAttached) {
    // A row outside the list gives an invalid index, which clears the highlight just as -1 does.
    setCurrentIndex(FItems->index(row));
    return;
  }
  // Not shown yet: the row is kept for the view, and told as the view tells it.
  const int pending = valid(row) ? row : -1;
  if (pending == FPendingRow) return;
  FPendingRow = pending;
  emit currentRowChanged(pending);
}

QString TCheckListBox::itemText(int index) const {
  return valid(index) ? FItems->data(FItems->index(index), Qt::DisplayRole).toString() : QString();
}

std::string TCheckListBox::itemBytes(int index) const {
  // TItemModel::bytes does not check its row, so the test must come first; the same holds for
  // description, ticked and level in the methods below.
  return valid(index) ? FItems->bytes(index).toStdString() : std::string();
}

QString TCheckListBox::itemToolTip(int index) const {
  return valid(index) ? FItems->description(index) : QString();
}

QRect TCheckListBox::itemRect(int index) {
  // Without a model the view has no place for any item, so asking for one attaches the items
  // first. This is why the method cannot be const.
  attachItems();
  return visualRect(FItems->index(index));
}

void TCheckListBox::scrollToRow(int index) {
  attachItems();
  scrollTo(FItems->index(index));
}

bool TCheckListBox::isTicked(int index) const { return valid(index) && FItems->ticked(index); }

void TCheckListBox::setTicked(int index, bool ticked) { FItems->setTicked(index, ticked); }

int TCheckListBox::itemLevel(int index) const { return valid(index) ? FItems->level(index) : 0; }

void TCheckListBox::keyPressEvent(QKeyEvent* event) {
  attachItems();
  const int row = currentRow();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // With an item highlighted, the digits 0 to 5 are used up here and do not reach the search by
  // typing. Shift and the keypad do not stand in the way; Ctrl and Alt do. The key codes are
  // consecutive, so Key_3 - Key_0 gives level 3.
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
    // itemRect is in viewport coordinates, so the point is mapped through the viewport and not the
    // list, whose frame would shift it.
    emit levelMenuRequested(row, viewport()->mapToGlobal(itemRect(row).center()));
    return;
  }
  QListView::keyPressEvent(event);
}

void TCheckListBox::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse names the item under it; the menu key and Shift+F10 the
  // highlighted one, with the menu beside it.
  attachItems();
  int row = currentRow();
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Mouse) {
    row = indexAt(event->pos()).row();
    // The item is highlighted before the request goes out, so a handler finds the highlight on the
    // row it is given. A click below the last item gives row -1 and asks for no menu.
    if (row >= 0) setCurrentRow(row);
  } else if (row >= 0) {
    at = viewport()->mapToGlobal(itemRect(row).center());
  }
  if (row < 0) return;
  event->accept();
  emit levelMenuRequested(row, at);
}

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent), FItems(new TItemModel(false, this)) {
  setEditable(false);
  setModel(FItems);
}

void TComboBox::addItemBytes(const std::string& bytes) { addItemsBytes(TItemTexts({bytes})); }

// Filling an empty list makes QComboBox select the first item itself, so a caller that wants no
// selection must clear it afterwards.
void TComboBox::addItemsBytes(const TItemTexts& items) { FItems->append(items); }

std::string TComboBox::selectedBytes() const {
  if (currentIndex() < 0) return std::string();
  // itemData reads the user role by default, where TItemModel keeps the bytes.
  return itemData(currentIndex()).toByteArray().toStdString();
}

TImage::TImage(const QString& name, QWidget* parent) : QWidget(parent) { setObjectName(name); }

// The picture is kept at its own size and stretched at each paint, so resizing loses no detail. A
// null image leaves the frame free. The badge is separate: neither this nor clearPicture resets
// it.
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
  // A level outside 1 to 5 means no badge, so setBadge(7) stores 0 and the painter only ever gets
  // a level that has a colour.
  const int badgeLevel = level >= 1 && level <= 5 ? level : 0;
  if (badgeLevel == FBadge) return;
  FBadge = badgeLevel;
  update();
}

void TImage::paintEvent(QPaintEvent*) {
  // A free frame paints nothing, not even a badge that is still set; the badge reappears with the
  // next picture.
  if (FPicture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Fills the whole widget without keeping the picture's proportions.
  painter.drawPixmap(rect(), FPicture);
  // Top right, clear of the frame's edge.
  if (FBadge > 0) drawLevelBadge(painter, QRect(0, 2, width() - 2, 14), FBadge);
}
