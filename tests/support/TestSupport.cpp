// SPDX-License-Identifier: MIT
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QAbstractItemView>
#include <QTabWidget>
#include <QWidget>

#include "platform/Platform.h"
#include "text/Text.h"
#include "ui/Dialogs.h"

namespace TestSupport {

// Gives a window test a data folder of its own, a main window whose boxes are recorded, and
// helpers that work the window's controls. A Sandbox points the platform at its temporary folder,
// so it has to exist before makeWindow() and outlive the window. The page has one set of controls
// for the slot on show, so chooseMap() and userTick() go through showSlot() before they look up a
// list. Lists are read back as shown, while lineupOf() asks the window's cycle instead.
Sandbox::Sandbox() { Platform::setDataFolderOverride(FDir.path()); }

// The body runs before FDir is destroyed, so the override stops naming the folder before it is
// deleted. An override set earlier does not come back, so sandboxes must not overlap.
Sandbox::~Sandbox() { Platform::setDataFolderOverride(QString()); }

QString Sandbox::path() const { return FDir.path() + QLatin1Char('/'); }

QString Sandbox::file(const QString& relative) const { return path() + relative; }

void Sandbox::write(const QString& relative, const QByteArray& bytes) const {
  const QString name = file(relative);
  QDir().mkpath(QFileInfo(name).absolutePath());
  QFile f(name);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write fixture");
  f.write(bytes);
}

QByteArray Sandbox::read(const QString& relative) const {
  QFile f(file(relative));
  // A file that cannot be opened gives the same empty bytes as an empty one.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

void Sandbox::writeJpeg(const QString& relative, int w, int h, QColor colour) const {
  const QString name = file(relative);
  QDir().mkpath(QFileInfo(name).absolutePath());
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  if (!image.save(name, "JPG")) qFatal("cannot write fixture picture");
}

std::string jpegBytes(int w, int h, QColor colour, int quality) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", quality);
  return bytes.toStdString();
}

QStringList items(const QComboBox* combo) {
  QStringList out;
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

QStringList items(const TCheckListBox* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
  return out;
}

QStringList items(const QAbstractItemView* list) {
  QStringList out;
  const QAbstractItemModel* rows = list->model();
  for (int i = 0; i < rows->rowCount(); ++i) out << rows->index(i, 0).data().toString();
  return out;
}

QByteArray boxes() {
  QStringList texts;
  for (const Dialogs::Shown& box : Dialogs::shown()) texts << box.text;
  return texts.join(QStringLiteral("\n---\n")).toLocal8Bit();
}

void useTestDialogs() {
  Dialogs::setTestMode(true);
  Dialogs::clearShown();
}

std::unique_ptr<TForm1> makeWindow() {
  // Test mode goes on before the constructor runs, so boxes raised while the window is built are
  // recorded too and stay in the list.
  useTestDialogs();
  return std::make_unique<TForm1>();
}

const QColor& Markup::colour() {
  static const QColor magenta(255, 0, 255);
  return magenta;
}

Markup::Markup() {
  QImage picture(24, 24, QImage::Format_RGB32);
  picture.fill(colour());
  const QString path = FDir.filePath(QStringLiteral("picture.png"));
  picture.save(path);
  // The heading's colour is spelled out here and in name(); both must match colour(), the only one
  // drawnIn() counts.
  FText = QStringLiteral("<style>h1{color:#ff00ff}</style><img src=\"%1\"><h1>MMMM</h1>").arg(path);
}

QString Markup::name() const { return QStringLiteral("<style>h1{color:#ff00ff}</style><h1>MMMM</h1>"); }

bool Markup::drawnIn(QWidget* widget) const {
  const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The masks below drop the top byte, so only red, green and blue must match, and exactly:
  // blended letter edges do not count. The picture alone gives 24 x 24 = 576 hits when drawn whole
  // at one device pixel per pixel.
  const QRgb wanted = colour().rgb();
  int hits = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 0; x < shot.width(); ++x)
      if ((line[x] & 0xffffff) == (wanted & 0xffffff)) ++hits;
  }
  // A few pixels of the colour could be an edge of something else; the
  // picture and the heading's letters are hundreds of them.
  return hits >= 64;
}

TComboBox* mapList(const TForm1& w) { return control<TComboBox>(w, "ComboMaps"); }

TCheckListBox* botList(const TForm1& w, Team team) {
  return control<TCheckListBox>(w, team == Team::Red ? "CheckListBoxRed" : "CheckListBoxBlue");
}

void showSlot(TForm1& w, int slot) {
  control<QTabWidget>(w, "PageControl2")->setCurrentIndex(slot);
}

void chooseMap(TForm1& w, int slot, const QString& map) {
  showSlot(w, slot);
  TComboBox* list = mapList(w);
  const int index = list->findText(map);
  if (index < 0) qFatal("no map %s", qPrintable(map));
  list->setCurrentIndex(index);
  // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so it is emitted by
  // hand.
  emit list->activated(index);
}

void userTick(TForm1& w, int slot, Team team, int item, bool ticked) {
  showSlot(w, slot);
  TCheckListBox* list = botList(w, team);
  // Through the list's items, as its view does for a click.
  list->items()->setData(list->items()->index(item), ticked ? Qt::Checked : Qt::Unchecked,
                         Qt::CheckStateRole);
}

// With duplicates the first one counts.
int itemOf(const TCheckListBox* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->itemText(i) == text) return i;
  return -1;
}

QStringList lineupOf(TForm1& w, int slot, Team team) {
  QStringList names;
  for (const Pick& pick : w.cycle().lineup(slot, team)) names << displayText(pick.bot);
  return names;
}

}  // namespace TestSupport
