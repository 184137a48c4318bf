// SPDX-License-Identifier: MIT
// The yardstick of the start-up benchmark: a bare QMainWindow of the main
// window's size holding one tab page, shown and left to the event loop.
#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setFixedSize(582, 508);
  auto* pages = new QTabWidget(&window);
  pages->addTab(new QWidget(pages), QStringLiteral("Page"));
  window.setCentralWidget(pages);
  window.show();
  return QApplication::exec();
}
