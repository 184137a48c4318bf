// SPDX-License-Identifier: MIT
// Map slots in the window: the map count's tabs, each slot's preview and
// title, picture errors after start-up and the list of those during it.
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <cstdio>
#include <fstream>

#include "pictures/JpegLoader.h"
#include "tests/editing/JpegFixtures.h"
#include "tests/support/QtTestRun.h"
#include "tests/support/TestSupport.h"
#include "ui/Dialogs.h"

using namespace TestSupport;

class TestMapSlots : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FSandbox = std::make_unique<Sandbox>();
    FWindow = makeWindow();
    Dialogs::clearShown();
  }
  void cleanup() {
    FWindow.reset();
    FSandbox.reset();
  }
  void trackBarShowsTabsOneToN();
  void loweringTheCountKeepsHiddenSlotsAndShowsAPageInUse();
  void pickedMapShowsItsPictureAndTitle();
  void pictureIsFoundByTheNamesExactBytes();
  void laterEntryOfTheSameNameGivesTheTitle();
  void pictureErrorAfterStartUpIsListedOnce();
  void emptyMapListClearsTheSlotWithoutABox();
  void startUpListsEachFailedPictureOnceAfterShow();
  void startUpWithStoredMapsOpensTheWindowAndReportsAfterwards();
  void ownLimitIsBlankOrANumberOfTheOptionsRange();
  void capturelimitShowsInCaptureTheFlagOnly();

 private:
  // Catalogue maps (name, title) offered in every slot's list.
  void setMaps(const std::vector<std::pair<std::string, std::string>>& maps) {
    std::vector<TMapEntry> entries;
    for (const auto& [name, title] : maps) entries.push_back({name, title, true, true, true});
    FWindow->SetCatalogueMaps(std::move(entries));
    for (TComboBox* list : FWindow->ComboMaps) {
      list->clear();
      for (const auto& map : maps) list->addItemBytes(map.first);
    }
  }
  // The user picks item `index` of slot s's list.
  void pick(int s, int index) {
    FWindow->ComboMaps[s]->setCurrentIndex(index);
    emit FWindow->ComboMaps[s]->activated(index);
  }
  QRgb centre(int s) const {
    const QImage image = FWindow->ImageMap[s]->pixmap().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
  }
  static bool near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 8 && std::abs(qGreen(a) - b.green()) < 8 &&
           std::abs(qBlue(a) - b.blue()) < 8;
  }
  std::unique_ptr<Sandbox> FSandbox;
  std::unique_ptr<TForm1> FWindow;
};

void TestMapSlots::trackBarShowsTabsOneToN() {
  QTabWidget* pages = FWindow->PageControl2;
  QCOMPARE(FWindow->TrackBar1->maximum(), 32);
  for (int n : {10, 1, 2, 3, 9, 10, 11, 31, 32, 4}) {
    FWindow->TrackBar1->setValue(n);
    for (int s = 0; s < kMapSlots; ++s) QCOMPARE(pages->isTabVisible(s), s < n);
    QCOMPARE(FWindow->Label8->text(),
             n == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(n));
    QVERIFY(FWindow->ShownMapSlot() >= 0 && FWindow->ShownMapSlot() < n);
  }
  // Tabs keep page order however they were shown.
  for (int s = 0; s < kMapSlots; ++s) QCOMPARE(pages->indexOf(FWindow->TabSheetMap[s]), s);
  QCOMPARE(pages->tabText(0), QStringLiteral("Map n\u00B01 "));
  QCOMPARE(pages->tabText(31), QStringLiteral("Map n\u00B032 "));

  // 32 pages scroll in one row of whole tabs; the window keeps its size.
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  FWindow->PageControl1->setCurrentWidget(FWindow->TabSheet2);
  FWindow->TrackBar1->setValue(32);
  FWindow->PageControl2->setCurrentWidget(FWindow->TabSheetMap[31]);
  QCoreApplication::processEvents();
  QCOMPARE(FWindow->size(), QSize(582, 508));
  QCOMPARE(pages->geometry(), QRect(1, 110, 572, 299));
  QTabBar* bar = pages->tabBar();
  QVERIFY(bar->usesScrollButtons());
  QCOMPARE(bar->elideMode(), Qt::ElideNone);
  QVERIFY(bar->width() <= pages->width());
  QCOMPARE(bar->tabRect(0).height(), bar->tabRect(31).height());  // one row
  QVERIFY(bar->tabRect(31).right() <= bar->width());  // the shown tab is scrolled into view
  QVERIFY(bar->tabRect(31).width() >= bar->fontMetrics().horizontalAdvance(pages->tabText(31)));
}

void TestMapSlots::loweringTheCountKeepsHiddenSlotsAndShowsAPageInUse() {
  const QColor colours[5] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta};
  std::vector<std::pair<std::string, std::string>> maps;
  for (int i = 0; i < 5; ++i) {
    maps.push_back(
        {std::string("m").append(std::to_string(i)), std::string("Map ").append(std::to_string(i))});
    FSandbox->writeJpeg(QStringLiteral("maps/m%1.jpg").arg(i), 64, 64, colours[i]);
  }
  setMaps(maps);
  FWindow->TrackBar1->setValue(5);
  for (int s = 0; s < 5; ++s) {
    pick(s, 4 - s);
    FWindow->CheckListBoxRed[s]->addItemBytes("Sarge");
    FWindow->CheckListBoxRed[s]->setTicked(0, true);
  }
  FWindow->PageControl2->setCurrentIndex(4);
  QCOMPARE(FWindow->ShownMapSlot(), 4);

  FWindow->TrackBar1->setValue(2);
  QCOMPARE(FWindow->ShownMapSlot(), 1);  // the highest slot still in use
  FWindow->TrackBar1->setValue(5);
  QCOMPARE(FWindow->ShownMapSlot(), 1);  // raising the count moves nothing
  for (int s = 0; s < 5; ++s) {
    QCOMPARE(FWindow->ComboMaps[s]->selectedBytes(), maps[4 - s].first);
    QCOMPARE(FWindow->LabelMap[s]->text(), QString::fromStdString(maps[4 - s].second));
    QVERIFY(near(centre(s), colours[4 - s]));
    QVERIFY(FWindow->CheckListBoxRed[s]->isTicked(0));
  }
  // A shown page that stays in use stays shown.
  FWindow->PageControl2->setCurrentIndex(0);
  FWindow->TrackBar1->setValue(3);
  QCOMPARE(FWindow->ShownMapSlot(), 0);
  QVERIFY(Dialogs::shown().empty());
}

void TestMapSlots::pickedMapShowsItsPictureAndTitle() {
  setMaps({{"q3dm1", "Arena Gate"}, {"q3dm17", "The Longest Yard"}});
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm1.jpg"), 400, 400, Qt::red);
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm17.jpg"), 400, 300, Qt::blue);
  QCOMPARE(QString::fromStdString(FWindow->MapPicturePath("q3dm17")),
           FSandbox->file(QStringLiteral("maps/q3dm17.jpg")));

  pick(2, 1);
  QCOMPARE(FWindow->LabelMap[2]->text(), QStringLiteral("The Longest Yard"));
  QVERIFY(near(centre(2), Qt::blue));
  pick(2, 0);
  QCOMPARE(FWindow->LabelMap[2]->text(), QStringLiteral("Arena Gate"));
  QVERIFY(near(centre(2), Qt::red));
  // Decoded at half size, the smallest scale that still covers 199 x 199.
  QCOMPARE(FWindow->ImageMap[2]->pixmap().size(), QSize(200, 200));
  QVERIFY(FWindow->ImageMap[5]->isFree());
  QVERIFY(Dialogs::shown().empty());
}

void TestMapSlots::pictureIsFoundByTheNamesExactBytes() {
  const std::string latin1 = "\xe9t\xe9";  // not UTF-8: the file's name has these bytes
  setMaps({{latin1, "\xc9t\xe9 chaud"}});
  QDir().mkpath(FSandbox->file(QStringLiteral("maps")));
  {
    std::ofstream out(FWindow->MapPicturePath(latin1), std::ios::binary);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    const QByteArray jpeg = JpegFixtures::encode(image);
    out.write(jpeg.constData(), jpeg.size());
  }
  pick(0, 0);
  QCOMPARE(FWindow->LabelMap[0]->text(), QStringLiteral("\u00c9t\u00e9 chaud"));
  const bool shown = near(centre(0), Qt::cyan);
  // The temporary folder cannot remove a name that is not UTF-8 itself.
  std::remove(FWindow->MapPicturePath(latin1).c_str());
  QVERIFY(shown);
  QVERIFY(Dialogs::shown().empty());
}

void TestMapSlots::laterEntryOfTheSameNameGivesTheTitle() {
  setMaps({{"q3dm7", "Temple of Retribution"}, {"q3dm7", "Temple, again"}});
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm7.jpg"));
  pick(0, 0);
  QCOMPARE(FWindow->LabelMap[0]->text(), QStringLiteral("Temple, again"));
  QVERIFY(!FWindow->ImageMap[0]->isFree());
}

// After start-up a picture that cannot be loaded leaves the preview empty
// beside the new title and is listed in one warning once the handler is done;
// it is listed again only once its file has changed.
void TestMapSlots::pictureErrorAfterStartUpIsListedOnce() {
  const QByteArray good = JpegFixtures::encode(JpegFixtures::photoLike(64, 64, 2));
  FSandbox->writeJpeg(QStringLiteral("maps/good.jpg"), 64, 64, Qt::green);
  FSandbox->write(QStringLiteral("maps/text.jpg"), "<html>");
  FSandbox->write(QStringLiteral("maps/cut.jpg"), good.left(good.size() / 2));
  FSandbox->write(QStringLiteral("maps/huge.jpg"),
                  JpegFixtures::withDeclaredSize(good, 60000, 60000));
  setMaps({{"good", "Good"}, {"gone", "Gone"}, {"text", "Text"}, {"cut", "Cut"}, {"huge", "Huge"}});
  const QString reasons[] = {
      QStringLiteral("Cannot open file ") + FSandbox->file(QStringLiteral("maps/gone.jpg")) + '.',
      QStringLiteral("Not a JPEG file: starts with 0x3c 0x68."),
      QStringLiteral("Premature end of JPEG file."),
      QStringLiteral("Picture too large: 60000 x 60000 pixels (at most 16384 pixels a side and "
                     "67108864 pixels in all)"),
  };
  const char* const names[] = {"gone", "text", "cut", "huge"};
  for (int bad = 1; bad <= 4; ++bad) {
    pick(6, 0);
    QVERIFY(near(centre(6), Qt::green));
    Dialogs::clearShown();
    pick(6, bad);
    QCOMPARE(int(Dialogs::shown().size()), 1);
    const Dialogs::Shown& box = Dialogs::shown()[0];
    QCOMPARE(int(box.icon), int(Dialogs::Icon::Warning));
    QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
    QCOMPARE(box.buttons, int(Dialogs::Ok));
    QCOMPARE(box.text, QStringLiteral("This picture could not be loaded:\n\n") +
                           FSandbox->file(QStringLiteral("maps/%1.jpg").arg(names[bad - 1])) +
                           '\n' + reasons[bad - 1]);
    QCOMPARE(FWindow->LabelMap[6]->text(), QString::fromStdString(FWindow->FMaps[bad].Title));
    QVERIFY(FWindow->ImageMap[6]->isFree());
    // The same failure again, its file unchanged: no second box.
    pick(6, 0);
    pick(6, bad);
    QCOMPARE(int(Dialogs::shown().size()), 1);
  }
  // A file that changed and still fails is listed again; once it loads the
  // preview shows it.
  FSandbox->write(QStringLiteral("maps/text.jpg"), "<html><body>");
  pick(6, 2);
  QCOMPARE(int(Dialogs::shown().size()), 2);
  QVERIFY(Dialogs::shown()[1].text.endsWith(QStringLiteral("Not a JPEG file: starts with 0x3c 0x68.")));
  FSandbox->writeJpeg(QStringLiteral("maps/text.jpg"), 64, 64, Qt::blue);
  pick(6, 2);
  QCOMPARE(int(Dialogs::shown().size()), 2);
  QVERIFY(near(centre(6), Qt::blue));
}

void TestMapSlots::emptyMapListClearsTheSlotWithoutABox() {
  setMaps({{"q3dm1", "Arena Gate"}});
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm1.jpg"));
  pick(3, 0);
  QVERIFY(!FWindow->ImageMap[3]->isFree());
  // The rules changed and no map is offered any more.
  FWindow->ComboMaps[3]->clear();
  FWindow->ComboMapsChange(3);
  QVERIFY(FWindow->ImageMap[3]->isFree());
  QCOMPARE(FWindow->LabelMap[3]->text(), QString());
  QVERIFY(Dialogs::shown().empty());
}

void TestMapSlots::startUpListsEachFailedPictureOnceAfterShow() {
  // Nothing failed: no box.
  FWindow->ReportPictureErrors();
  QVERIFY(Dialogs::shown().empty());

  FSandbox->writeJpeg(QStringLiteral("maps/good.jpg"));
  FSandbox->write(QStringLiteral("maps/bad.jpg"), "GIF89a");
  setMaps({{"good", "Good"}, {"gone", "Gone"}, {"bad", "Bad"}});
  const int picks[10] = {1, 0, 2, 1, 2, 0, 1, -1, 0, 0};
  // The start-up runs the handlers itself; nothing is shown until the window is.
  for (int s = 0; s < 10; ++s) {
    FWindow->ComboMaps[s]->setCurrentIndex(picks[s]);
    FWindow->ComboMapsChange(s);
  }
  QVERIFY(Dialogs::shown().empty());
  for (int s = 0; s < 10; ++s) QCOMPARE(FWindow->ImageMap[s]->isFree(), picks[s] != 0);
  QCOMPARE(FWindow->LabelMap[3]->text(), QStringLiteral("Gone"));

  FWindow->ReportPictureErrors();
  QCOMPARE(int(Dialogs::shown().size()), 1);
  const Dialogs::Shown& box = Dialogs::shown()[0];
  QCOMPARE(int(box.icon), int(Dialogs::Icon::Warning));
  QCOMPARE(box.caption, QStringLiteral("Q3A Tarvenol"));
  const QString gone = FSandbox->file(QStringLiteral("maps/gone.jpg"));
  const QString bad = FSandbox->file(QStringLiteral("maps/bad.jpg"));
  QCOMPARE(box.text, QStringLiteral("These pictures could not be loaded:\n\n") + gone +
                         QStringLiteral("\nCannot open file ") + gone + QStringLiteral(".\n\n") +
                         bad + QStringLiteral("\nNot a JPEG file: starts with 0x47 0x49."));
  // Shown once only.
  FWindow->ReportPictureErrors();
  QCOMPARE(int(Dialogs::shown().size()), 1);
}

// The whole start-up: stored maps whose pictures are missing or damaged, and a
// stored position outside the list, never stop the window from opening. Only
// the page on show draws its preview at start-up; every other page draws its
// own, and lists its failed picture, when it is first shown.
void TestMapSlots::startUpWithStoredMapsOpensTheWindowAndReportsAfterwards() {
  FWindow.reset();
  FSandbox->writeIni(
      "[Maps]\r\n"
      "q3dm1=\"Arena Gate\",1,1,1\r\n"
      "q3dm2=\"House of Pain\",1,1,1\r\n"
      "q3dm3=\"Arena of Death\",1,1,1\r\n"
      "[Options]\r\n"
      "lastRules=0\r\n"
      "nMaps=6\r\n"
      "lastMap1=0\r\nlastMap2=1\r\nlastMap3=2\r\nlastMap4=1\r\nlastMap5=7\r\n"
      "lastMap6=0\r\nlastMap7=0\r\nlastMap8=0\r\nlastMap9=0\r\nlastMap10=0\r\n");
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm1.jpg"), 256, 256, Qt::red);
  FSandbox->write(QStringLiteral("maps/q3dm3.jpg"), QByteArray("\xFF\xD8\xFF", 3));
  FWindow = makeWindow();
  QVERIFY(Dialogs::shown().empty());
  QCOMPARE(FWindow->Label8->text(), QStringLiteral("6 maps"));
  QVERIFY(near(centre(0), Qt::red));
  // Titles are all there at once; a hidden page's preview waits.
  QCOMPARE(FWindow->LabelMap[1]->text(), QStringLiteral("House of Pain"));
  QCOMPARE(FWindow->LabelMap[4]->text(), QStringLiteral("Arena Gate"));
  QVERIFY(FWindow->ImageMap[4]->isFree());
  FWindow->ReportPictureErrors();
  QVERIFY(Dialogs::shown().empty());

  // A stored position outside the list: the first map, as at a first start.
  QCOMPARE(FWindow->ComboMaps[4]->currentIndex(), 0);
  FWindow->PageControl2->setCurrentWidget(FWindow->TabSheetMap[4]);
  QVERIFY(near(centre(4), Qt::red));
  QVERIFY(Dialogs::shown().empty());
  // A slot beyond the map count draws its preview once its page is shown.
  FWindow->TrackBar1->setValue(10);
  FWindow->PageControl2->setCurrentWidget(FWindow->TabSheetMap[9]);
  QVERIFY(near(centre(9), Qt::red));

  // Each page's failed picture is listed when that page is first shown.
  FWindow->PageControl2->setCurrentWidget(FWindow->TabSheetMap[1]);
  FWindow->PageControl2->setCurrentWidget(FWindow->TabSheetMap[2]);
  QCOMPARE(int(Dialogs::shown().size()), 2);
  const QString two = FSandbox->file(QStringLiteral("maps/q3dm2.jpg"));
  const QString three = FSandbox->file(QStringLiteral("maps/q3dm3.jpg"));
  QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("This picture could not be loaded:\n\n") + two +
                                         QStringLiteral("\nCannot open file ") + two +
                                         QStringLiteral("."));
  QCOMPARE(Dialogs::shown()[1].text, QStringLiteral("This picture could not be loaded:\n\n") +
                                         three + QStringLiteral("\nPremature end of JPEG file."));
  QVERIFY(FWindow->ImageMap[1]->isFree());
  QVERIFY(FWindow->ImageMap[2]->isFree());
}

// A map's own limit starts blank (the Options page's); the user gets a number
// by stepping or typing, held within the Options page's range, and blank again
// by stepping below its lowest number or deleting the number.
void TestMapSlots::ownLimitIsBlankOrANumberOfTheOptionsRange() {
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  FWindow->TrackBar1->setValue(3);
  FWindow->PageControl2->setCurrentIndex(2);
  for (int s = 0; s < kMapSlots; ++s) QCOMPARE(FWindow->SlotLimits(s), MapLimits());
  TBlankSpinner* frag = FWindow->SpinFragLimit[2];
  QVERIFY(frag->isVisible());
  QCOMPARE(frag->text(), QString());
  QCOMPARE(frag->minimum() + 1, control<TSpinner>(*FWindow, "UpDown1")->minimum());
  QCOMPARE(frag->maximum(), control<TSpinner>(*FWindow, "UpDown1")->maximum());

  frag->setFocus();
  QTest::keyClick(frag, Qt::Key_Up);
  QCOMPARE(frag->number(), std::optional<int>(0));
  QCOMPARE(frag->text(), QStringLiteral("0"));
  QTest::keyClick(frag, Qt::Key_Down);
  QCOMPARE(frag->number(), std::nullopt);
  QCOMPARE(frag->text(), QString());

  struct Typed {
    const char* text;
    std::optional<int> number;
    const char* shown;
  } typed[] = {{"25", 25, "25"},
               {"150", 15, "15"},  // a digit that leaves the range is refused, as on the Options page
               {"", std::nullopt, ""},
               {"7", 7, "7"}};
  for (const Typed& t : typed) {
    frag->edit()->selectAll();
    QTest::keyClick(frag, Qt::Key_Delete);
    QTest::keyClicks(frag, QString::fromLatin1(t.text));
    FWindow->CommitTypedNumbers();  // as every handler does first
    QVERIFY2(frag->number() == t.number, qPrintable(QLatin1String(t.text) + " shows " + frag->text()));
    QCOMPARE(frag->text(), QString::fromLatin1(t.shown));
  }
  // Each map's own: the others stay blank.
  QCOMPARE(FWindow->SlotLimits(2), (MapLimits{7, std::nullopt, std::nullopt}));
  QCOMPARE(FWindow->SlotLimits(1), MapLimits());
}

void TestMapSlots::capturelimitShowsInCaptureTheFlagOnly() {
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  for (int rules : {3, 0, 1, 2, 4, 3}) {
    control<TRadioGroup>(*FWindow, "RadioGroup1")->button(rules)->click();
    for (int s = 0; s < kMapSlots; s += kMapSlots - 1) {
      QCOMPARE(FWindow->SpinCaptureLimit[s]->isVisibleTo(FWindow->TabSheetMap[s]), rules == 3);
      QCOMPARE(FWindow->LabelCaptureLimit[s]->isVisibleTo(FWindow->TabSheetMap[s]), rules == 3);
      QVERIFY(FWindow->SpinFragLimit[s]->isVisibleTo(FWindow->TabSheetMap[s]));
      QVERIFY(FWindow->SpinTimeLimit[s]->isVisibleTo(FWindow->TabSheetMap[s]));
    }
    // The row stays clear of the other controls of the page.
    QWidget* page = FWindow->TabSheetMap[0];
    for (QWidget* limit : page->findChildren<QWidget*>(QRegularExpression("^(Label|Spin)\\w+Limit1$"),
                                                        Qt::FindDirectChildrenOnly)) {
      if (!limit->isVisibleTo(page)) continue;
      QVERIFY2(page->rect().contains(limit->geometry()), qPrintable(limit->objectName()));
      for (QWidget* other : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != limit && other->isVisibleTo(page) &&
            !other->objectName().contains(QLatin1String("Limit")))
          QVERIFY2(!other->geometry().intersects(limit->geometry()),
                   qPrintable(limit->objectName() + " covers " + other->objectName()));
    }
  }
}

TARVENOL_QTEST_MAIN(TestMapSlots)
#include "test_map_slots.moc"
