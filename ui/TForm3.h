// SPDX-License-Identifier: MIT
#pragma once
// The About box: the program's name and version, and who made it.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TImage;

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* owner = nullptr);

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  TImage* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QFrame* Panel3 = nullptr;
  QPushButton* Button1 = nullptr;
};

// The About box while it exists.
extern TForm3* Form3;
