// SPDX-License-Identifier: MIT
#include "ui/TForm3.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "ui/Widgets.h"

// Builds a small fixed-size dialog in one pass: the constructor creates every child at set
// coordinates, and Qt's parent links then own and delete them. A picture painted in memory goes
// into the framed image, labels fill the upper panel, and the lower panel holds the one button,
// which closes the dialog. The constructor leaves the global pointer untouched.
TForm3* Form3 = nullptr;

namespace {

// The box's picture: a crosshair over a dusk sky, drawn here.
QImage aboutPicture() {
  // A new QImage holds undefined pixels, so the gradient fill below must cover the whole rectangle
  // before anything else is drawn.
  QImage image(62, 62, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 62);
  sky.setColorAt(0, QColor(40, 16, 8));
  sky.setColorAt(1, QColor(170, 60, 20));
  p.fillRect(image.rect(), sky);
  p.setPen(QPen(QColor(255, 214, 120), 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(31, 31), 19, 19);
  p.setPen(QPen(QColor(255, 240, 200), 2));
  p.drawLine(QPointF(31, 6), QPointF(31, 22));
  p.drawLine(QPointF(31, 40), QPointF(31, 56));
  p.drawLine(QPointF(6, 31), QPointF(22, 31));
  p.drawLine(QPointF(40, 31), QPointF(56, 31));
  p.setBrush(QColor(255, 240, 200));
  p.drawEllipse(QPointF(31, 31), 2.5, 2.5);
  return image;
}

}  // namespace

TForm3::TForm3(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form3"));
  setWindowTitle(QStringLiteral("About..."));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(257, 257);
  // A dialog is a window and does not inherit its owner's font by itself, so the font is copied
  // here.
  if (owner) setFont(owner->font());

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // The two panels share the height exactly: 209 here and 48 for Panel3 make the dialog's 257.
  Panel1->setGeometry(0, 0, 257, 209);

  Panel2 = makeLoweredFrame(Panel1, QStringLiteral("Panel2"), 8, 8, 65, 65);
  Image1 = new TImage(QStringLiteral("Image1"), Panel2);
  // The same 62 by 62 as the picture, so TImage has nothing to stretch.
  Image1->setGeometry(1, 1, 62, 62);
  Image1->setPicture(aboutPicture());

  Label2 = makeLabel(Panel1, QStringLiteral("Label2"), QStringLiteral("Name:   Q3A Tarvenol"), 88, 20);
  Label3 = makeLabel(Panel1, QStringLiteral("Label3"),
                     QStringLiteral("Version: " TARVENOL_VERSION), 88, 44);
  makeLabel(Panel1, QStringLiteral("Label4"),
        QStringLiteral("Written by Tarv of the Tarvenol crew"), 8, 96);
  makeLabel(Panel1, QStringLiteral("Label5"), QStringLiteral("Contact: tarvenol@example.org"), 8, 114);
  makeLabel(Panel1, QStringLiteral("Label6"),
        QStringLiteral("Script advice: the bot-match regulars"), 8, 132);
  makeLabel(Panel1, QStringLiteral("Label7"), QString(), 8, 150);
  makeLabel(Panel1, QStringLiteral("Label8"),
        QStringLiteral("Quake III Arena is a trademark of id Software."), 8, 168);

  Panel3 = makeLoweredFrame(this, QStringLiteral("Panel3"), 0, 209, 257, 48);
  Button1 = new QPushButton(QStringLiteral("OK"), Panel3);
  Button1->setObjectName(QStringLiteral("Button1"));
  // Centred: 91 + 75 + 91 = 257.
  Button1->setGeometry(91, 12, 75, 25);
  Button1->setCursor(Qt::PointingHandCursor);
  Button1->setDefault(true);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}
