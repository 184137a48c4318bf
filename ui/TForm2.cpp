// SPDX-License-Identifier: MIT
#include "ui/TForm2.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "ui/Guard.h"
#include "ui/TForm1.h"
#include "ui/pages/OptionsPage.h"

// A dialog for picking a folder by walking the file system. Double-clicks, Enter and drive choices
// all lead to OpenFolder, which refills the list, records the folder in FOpened and lets
// ShowDriveOf match the drive box to it. Paths travel as item data in the form cleaned() gives and
// are turned to native separators only for display and for the result. The constructor opens no
// folder, so OpenFolder or OpenNearest has to be called before the dialog has rows or an answer.
TForm2* Form2 = nullptr;

namespace {

constexpr int kPathRole = Qt::UserRole;

// Absolute, with "/" separators and "." and ".." folded by text: "/games/x/../q3/" becomes
// "/games/q3". Paths are compared as plain strings below, so each one stored or compared goes
// through here first.
QString cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

bool isRoot(const QString& clean) { return QDir(clean).isRoot(); }

// The places offered in place of drives: every drive root, and on systems
// without drive letters the user's home folder as well.
QStringList driveRoots() {
  QStringList roots;
  for (const QFileInfo& drive : QDir::drives()) roots << cleaned(drive.absoluteFilePath());
#ifndef Q_OS_WIN
  const QString home = cleaned(QDir::homePath());
  // The home folder can itself be a root, as when it is "/"; it is then listed once.
  if (!roots.contains(home)) roots << home;
#endif
  return roots;
}

QIcon folderIcon() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 84, 20), 1.5));
  p.setBrush(QColor(236, 190, 80));
  p.drawRoundedRect(QRectF(3, 6, 12, 6), 2, 2);
  p.drawRoundedRect(QRectF(3, 9, 26, 18), 2, 2);
  return QIcon(picture);
}

}  // namespace

TForm2::TForm2(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Select baseq3 <DIR>"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setWindowIcon(folderIcon());
  setFixedSize(344, 229);
  if (owner) setFont(owner->font());

  DirectoryListBox1 = new QListWidget(this);
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DirectoryListBox1->setGeometry(8, 8, 329, 169);
  DirectoryListBox1->setIconSize(QSize(16, 16));
  DirectoryListBox1->installEventFilter(this);
  connect(DirectoryListBox1, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { guarded(this, [&] { Activate(item); }); });

  DriveComboBox1 = new QComboBox(this);
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  DriveComboBox1->setGeometry(8, 192, 137, 21);
  for (const QString& root : driveRoots())
    DriveComboBox1->addItem(QDir::toNativeSeparators(root), root);
  // activated comes only from the user's choice, so setCurrentIndex in ShowDriveOf does not open a
  // folder again.
  connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
    guarded(this, [&] {
      const QString root = DriveComboBox1->itemData(index).toString();
      if (!OpenFolder(root))
        throw TError(QStringLiteral("Cannot open the folder \"") +
                     QDir::toNativeSeparators(root) + QStringLiteral("\"."));
    });
  });

  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setGeometry(180, 190, 75, 25);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [&] { Button1Click(); }); });

  Button2 = new QPushButton(QStringLiteral("Cancel"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  Button2->setGeometry(262, 190, 75, 25);
  // A focused button answers Enter with itself: Enter on "Cancel" cancels.
  Button2->setAutoDefault(true);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

  DirectoryListBox1->setFocus();
}

bool TForm2::OpenFolder(const QString& path) {
  const QString folder = cleaned(path);
  const QFileInfo info(folder);
  QDir dir(folder);
  if (!info.isDir() || !dir.isReadable()) return false;
  // The children are read before the list is touched, and FOpened changes only after the checks
  // above, so a refused folder leaves list and answer in step.
  const QFileInfoList children =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDir::Name | QDir::IgnoreCase);
  FOpened = folder;

  DirectoryListBox1->clear();
  const QIcon icon = folderIcon();
  // The open folder heads the list; ".." leads to its parent.
  auto* head = new QListWidgetItem(icon, QDir::toNativeSeparators(folder), DirectoryListBox1);
  head->setData(kPathRole, folder);
  QFont bold = head->font();
  bold.setBold(true);
  head->setFont(bold);
  if (!isRoot(folder)) {
    QDir up(folder);
    up.cdUp();
    auto* parent = new QListWidgetItem(icon, QStringLiteral(".."), DirectoryListBox1);
    parent->setData(kPathRole, cleaned(up.absolutePath()));
  }
  for (const QFileInfo& child : children) {
    auto* item = new QListWidgetItem(icon, child.fileName(), DirectoryListBox1);
    item->setData(kPathRole, cleaned(child.absoluteFilePath()));
  }
  DirectoryListBox1->setCurrentRow(0);
  ShowDriveOf(folder);
  return true;
}

bool TForm2::OpenNearest(const QString& path) {
  QString folder = cleaned(path);
  // Ends because each step shortens the path until a root, whose parent is itself. For a missing
  // "/games/q3/old" it tries that, then "/games/q3", "/games" and "/"; home is tried only if the
  // root fails too.
  while (!OpenFolder(folder)) {
    // The parent by name: the folder itself may not exist.
    const QString parent = cleaned(QFileInfo(folder).path());
    if (parent == folder) return OpenFolder(QDir::homePath());
    folder = parent;
  }
  return true;
}

QString TForm2::OpenedFolder() const {
  // cleanPath leaves no trailing separator except on a root ("/", "C:/").
  return QDir::toNativeSeparators(FOpened);
}

void TForm2::ShowDriveOf(const QString& path) {
  // The place whose path is the longest start of the open folder.
  int best = -1;
  qsizetype bestLength = -1;
  for (int i = 0; i < DriveComboBox1->count(); ++i) {
    const QString root = DriveComboBox1->itemData(i).toString();
    // The closing slash keeps "/home/al" from matching "/home/alice"; a root such as "/" already
    // has one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const bool inside = path.compare(root, Qt::CaseInsensitive) == 0 ||
                        path.startsWith(prefix, Qt::CaseInsensitive);
    // With "/" (length 1) and "/home/ann" (length 9) both containing "/home/ann/q3", the home
    // entry wins.
    if (inside && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  // Still -1 when no entry contains the folder, which leaves the box without a selection.
  DriveComboBox1->setCurrentIndex(best);
}

void TForm2::Activate(QListWidgetItem* item) {
  if (!item) return;
  // Copied out first: OpenFolder clears the list, which deletes the item.
  const QString path = item->data(kPathRole).toString();
  // The head row stands for the folder already open, so activating it does nothing.
  if (path == FOpened) return;
  // The error is thrown to the caller, so every call from a Qt handler is wrapped in guarded.
  if (!OpenFolder(path))
    throw TError(QStringLiteral("Cannot open the folder \"") + QDir::toNativeSeparators(path) +
                 QStringLiteral("\"."));
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  // Enter on a folder opens it; it must not reach the OK button.
  if (watched == DirectoryListBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      guarded(this, [&] { Activate(DirectoryListBox1->currentItem()); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TForm2::Button1Click() {
  // Without a main window the dialog still closes as accepted, and the choice can be read from
  // OpenedFolder.
  if (Form1) Form1->options()->setBaseFolder(OpenedFolder());
  accept();
}
