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
#include "ui/pages/MapsPage.h"

using namespace TestSupport;

namespace {

// A map page's tab, by its object name.
QWidget* tabOf(const TForm1& w, int s) {
  return control<QWidget>(w, QByteArray("TabSheetMap").append(QByteArray::number(s + 1)).constData());
}

}  // namespace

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
  void nameListedTwiceShowsItsMapFromEitherItem();
  void pictureErrorAfterStartUpIsListedOnce();
  void emptyMapListClearsTheSlotWithoutABox();
  void startUpListsEachFailedPictureOnceAfterShow();
  void startUpWithStoredMapsOpensTheWindowAndReportsAfterwards();
  void ownLimitIsBlankOrANumberOfTheOptionsRange();
  void capturelimitShowsInCaptureTheFlagOnly();

 private:
  // The catalogue holds these maps (name, title), offered under every rules
  // mode, and the bot Sarge with its portraits; the window reads it anew.
  void setMaps(const std::vector<std::pair<std::string, std::string>>& maps,
               const char* flags = ",1,1,1") {
    QByteArray ini = "[Maps]\n";
    for (const auto& [name, title] : maps)
      ini += QByteArray::fromStdString(name) + "=\"" + QByteArray::fromStdString(title) + '"' +
             flags + '\n';
    ini += "[Bots]\nSarge=1,sarge_default\n";
    for (const char* variant : {"default", "red", "blue"})
      FSandbox->writeJpeg(QStringLiteral("players/sarge_%1.jpg").arg(QLatin1String(variant)));
    FSandbox->writeIni(ini);
    FWindow->RefreshCatalogue();
  }
  // The user moves "Script is going to circle:" to n maps.
  void useMaps(int n) { control<QSlider>(*FWindow, "TrackBar1")->setValue(n); }
  // The user picks item `index` of slot s's map list.
  void pick(int s, int index) {
    showSlot(*FWindow, s);
    QCOMPARE(FWindow->cycle().shownSlot(), s);
    TComboBox* list = mapList(*FWindow);
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  TImage* preview() const { return control<TImage>(*FWindow, "ImageMap"); }
  QString title() const { return control<QLabel>(*FWindow, "LabelMap")->text(); }
  // The centre of the preview on show.
  QRgb centre() const {
    const QImage image = preview()->pixmap().toImage();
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
  QTabWidget* pages = control<QTabWidget>(*FWindow, "PageControl2");
  QSlider* count = control<QSlider>(*FWindow, "TrackBar1");
  QCOMPARE(count->maximum(), 32);
  for (int n : {10, 1, 2, 3, 9, 10, 11, 31, 32, 4}) {
    useMaps(n);
    for (int s = 0; s < kMapSlots; ++s) QCOMPARE(pages->isTabVisible(s), s < n);
    QCOMPARE(control<QLabel>(*FWindow, "Label8")->text(),
             n == 1 ? QStringLiteral("1 map") : QStringLiteral("%1 maps").arg(n));
    QCOMPARE(FWindow->cycle().mapCount(), n);
    const int shown = FWindow->cycle().shownSlot();
    QVERIFY(shown >= 0 && shown < n);
    QCOMPARE(pages->currentIndex(), shown);
  }
  // Tabs keep page order however they were shown.
  for (int s = 0; s < kMapSlots; ++s) QCOMPARE(pages->indexOf(tabOf(*FWindow, s)), s);
  QCOMPARE(pages->tabText(0), QStringLiteral("Map n\u00B01 "));
  QCOMPARE(pages->tabText(31), QStringLiteral("Map n\u00B032 "));

  // 32 pages scroll in one row of whole tabs; the window keeps its size.
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  FWindow->pages()->setCurrentWidget(FWindow->maps());
  useMaps(32);
  showSlot(*FWindow, 31);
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
  useMaps(5);
  for (int s = 0; s < 5; ++s) {
    pick(s, 4 - s);
    userTick(*FWindow, s, Team::Red, 0);
  }
  showSlot(*FWindow, 4);
  QCOMPARE(FWindow->cycle().shownSlot(), 4);

  QTabWidget* pages = control<QTabWidget>(*FWindow, "PageControl2");
  useMaps(2);
  QCOMPARE(FWindow->cycle().shownSlot(), 1);  // the highest slot still in use
  QCOMPARE(pages->currentIndex(), 1);
  useMaps(5);
  QCOMPARE(FWindow->cycle().shownSlot(), 1);  // raising the count moves nothing
  QCOMPARE(pages->currentIndex(), 1);
  for (int s = 0; s < 5; ++s) {
    showSlot(*FWindow, s);
    QCOMPARE(mapList(*FWindow)->selectedBytes(), maps[4 - s].first);
    QCOMPARE(title(), QString::fromStdString(maps[4 - s].second));
    QVERIFY(near(centre(), colours[4 - s]));
    QVERIFY(botList(*FWindow)->isTicked(0));
    QCOMPARE(lineupOf(*FWindow, s), QStringList{QStringLiteral("Sarge")});
  }
  // A shown page that stays in use stays shown.
  showSlot(*FWindow, 0);
  useMaps(3);
  QCOMPARE(FWindow->cycle().shownSlot(), 0);
  QCOMPARE(pages->currentIndex(), 0);
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

void TestMapSlots::pickedMapShowsItsPictureAndTitle() {
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm1.jpg"), 400, 400, Qt::red);
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm17.jpg"), 400, 300, Qt::blue);
  setMaps({{"q3dm1", "Arena Gate"}, {"q3dm17", "The Longest Yard"}});
  QCOMPARE(QString::fromStdString(FWindow->catalogue().previewPath("q3dm17")),
           FSandbox->file(QStringLiteral("maps/q3dm17.jpg")));
  useMaps(6);

  pick(2, 1);
  QCOMPARE(title(), QStringLiteral("The Longest Yard"));
  QVERIFY(near(centre(), Qt::blue));
  pick(2, 0);
  QCOMPARE(title(), QStringLiteral("Arena Gate"));
  QVERIFY(near(centre(), Qt::red));
  // Decoded at half size, the smallest scale that still covers 199 x 199.
  QCOMPARE(preview()->pixmap().size(), QSize(200, 200));
  // Each slot shows its own map: slot 5 keeps the first, slot 2 what it got.
  pick(2, 1);
  showSlot(*FWindow, 5);
  QCOMPARE(title(), QStringLiteral("Arena Gate"));
  QVERIFY(near(centre(), Qt::red));
  showSlot(*FWindow, 2);
  QCOMPARE(title(), QStringLiteral("The Longest Yard"));
  QVERIFY(near(centre(), Qt::blue));
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

void TestMapSlots::pictureIsFoundByTheNamesExactBytes() {
  const std::string latin1 = "\xe9t\xe9";  // not UTF-8: the file's name has these bytes
  QDir().mkpath(FSandbox->file(QStringLiteral("maps")));
  const std::string path = FWindow->catalogue().previewPath(latin1);
  {
    std::ofstream out(path, std::ios::binary);
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    const QByteArray jpeg = JpegFixtures::encode(image);
    out.write(jpeg.constData(), jpeg.size());
  }
  setMaps({{latin1, "\xc9t\xe9 chaud"}});
  pick(0, 0);
  QCOMPARE(FWindow->cycle().map(0), latin1);
  QCOMPARE(title(), QStringLiteral("\u00c9t\u00e9 chaud"));
  const bool shown = near(centre(), Qt::cyan);
  // The temporary folder cannot remove a name that is not UTF-8 itself.
  std::remove(path.c_str());
  QVERIFY(shown);
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

// A name listed twice: the file's first line gives both entries their title,
// and either item of the map list shows the map.
void TestMapSlots::nameListedTwiceShowsItsMapFromEitherItem() {
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm7.jpg"));
  setMaps({{"q3dm7", "Temple of Retribution"}, {"q3dm7", "Temple, again"}});
  QCOMPARE(items(mapList(*FWindow)), QStringList({"q3dm7", "q3dm7"}));
  for (int item : {1, 0}) {
    pick(0, item);
    QCOMPARE(FWindow->cycle().map(0), std::string("q3dm7"));
    QCOMPARE(title(), QStringLiteral("Temple of Retribution"));
    QVERIFY(!preview()->isFree());
  }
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
  useMaps(7);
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
    QVERIFY(near(centre(), Qt::green));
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
    QCOMPARE(title(),
             QString::fromStdString(FWindow->catalogue().maps()[std::size_t(bad)].Title));
    QVERIFY(preview()->isFree());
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
  QVERIFY(near(centre(), Qt::blue));
}

// Rules under which no map is offered leave the slot without a map: no
// title, no preview and no box.
void TestMapSlots::emptyMapListClearsTheSlotWithoutABox() {
  FSandbox->writeJpeg(QStringLiteral("maps/q3dm1.jpg"));
  setMaps({{"q3dm1", "Arena Gate"}}, ",1,0,0");  // team modes only
  useMaps(4);
  pick(3, 0);
  QVERIFY(!preview()->isFree());
  // The user chooses Capture the Flag, which offers no map any more.
  control<TRadioGroup>(*FWindow, "RadioGroup1")->button(3)->click();
  QCOMPARE(FWindow->cycle().shownSlot(), 3);
  QCOMPARE(mapList(*FWindow)->count(), 0);
  QCOMPARE(FWindow->cycle().map(3), std::string());
  QVERIFY(preview()->isFree());
  QCOMPARE(title(), QString());
  QVERIFY2(Dialogs::shown().empty(), boxes().constData());
}

// Pictures that fail while the window shows slots outside a handler (as the
// start-up does) are listed in one box once the window asks for it.
void TestMapSlots::startUpListsEachFailedPictureOnceAfterShow() {
  // Nothing failed: no box.
  FWindow->ReportPictureErrors();
  QVERIFY(Dialogs::shown().empty());

  FSandbox->writeJpeg(QStringLiteral("maps/good.jpg"));
  FSandbox->write(QStringLiteral("maps/bad.jpg"), "GIF89a");
  setMaps({{"good", "Good"}, {"gone", "Gone"}, {"bad", "Bad"}});
  const std::string names[3] = {"good", "gone", "bad"};
  const QString titles[3] = {QStringLiteral("Good"), QStringLiteral("Gone"), QStringLiteral("Bad")};
  const int picks[10] = {1, 0, 2, 1, 2, 0, 1, -1, 0, 0};
  Cycle& cycle = FWindow->cycle();
  cycle.setMapCount(10);
  for (int s = 0; s < 10; ++s)
    cycle.setMap(s, picks[s] < 0 ? std::string() : names[picks[s]]);
  // Nothing is shown until the window asks.
  for (int s = 0; s < 10; ++s) {
    FWindow->maps()->showSlot(s);
    QCOMPARE(cycle.shownSlot(), s);
    QCOMPARE(preview()->isFree(), picks[s] != 0);
    QCOMPARE(title(), picks[s] < 0 ? QString() : titles[picks[s]]);
  }
  QVERIFY(Dialogs::shown().empty());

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
// the slot on show draws its preview at start-up; every other slot draws its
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
  QCOMPARE(control<QLabel>(*FWindow, "Label8")->text(), QStringLiteral("6 maps"));
  QCOMPARE(FWindow->cycle().shownSlot(), 0);
  QVERIFY(near(centre(), Qt::red));
  QCOMPARE(title(), QStringLiteral("Arena Gate"));
  // Every slot has its map at once; a stored position outside the list gives
  // the first map, as at a first start.
  const std::string stored[10] = {"q3dm1", "q3dm2", "q3dm3", "q3dm2", "q3dm1",
                                  "q3dm1", "q3dm1", "q3dm1", "q3dm1", "q3dm1"};
  for (int s = 0; s < 10; ++s) QCOMPARE(FWindow->cycle().map(s), stored[s]);
  FWindow->ReportPictureErrors();
  QVERIFY(Dialogs::shown().empty());

  showSlot(*FWindow, 4);
  QCOMPARE(mapList(*FWindow)->currentIndex(), 0);
  QCOMPARE(title(), QStringLiteral("Arena Gate"));
  QVERIFY(near(centre(), Qt::red));
  QVERIFY(Dialogs::shown().empty());
  // A slot beyond the map count draws its preview once its page is shown.
  useMaps(10);
  showSlot(*FWindow, 9);
  QVERIFY(near(centre(), Qt::red));

  // Each slot's failed picture is listed when that slot is first shown.
  const QString two = FSandbox->file(QStringLiteral("maps/q3dm2.jpg"));
  const QString three = FSandbox->file(QStringLiteral("maps/q3dm3.jpg"));
  showSlot(*FWindow, 1);
  QCOMPARE(title(), QStringLiteral("House of Pain"));
  QVERIFY(preview()->isFree());
  QCOMPARE(int(Dialogs::shown().size()), 1);
  QCOMPARE(Dialogs::shown()[0].text, QStringLiteral("This picture could not be loaded:\n\n") + two +
                                         QStringLiteral("\nCannot open file ") + two +
                                         QStringLiteral("."));
  showSlot(*FWindow, 2);
  QCOMPARE(title(), QStringLiteral("Arena of Death"));
  QVERIFY(preview()->isFree());
  QCOMPARE(int(Dialogs::shown().size()), 2);
  QCOMPARE(Dialogs::shown()[1].text, QStringLiteral("This picture could not be loaded:\n\n") +
                                         three + QStringLiteral("\nPremature end of JPEG file."));
}

// A map's own limit starts blank (the Options page's); the user gets a number
// by stepping or typing, held within the Options page's range, and blank again
// by stepping below its lowest number or deleting the number.
void TestMapSlots::ownLimitIsBlankOrANumberOfTheOptionsRange() {
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  useMaps(3);
  showSlot(*FWindow, 2);
  for (int s = 0; s < kMapSlots; ++s) QCOMPARE(FWindow->cycle().limits(s), MapLimits());
  auto* frag = control<TBlankSpinner>(*FWindow, "SpinFragLimit");
  QVERIFY(frag->isVisible());
  QCOMPARE(frag->text(), QString());
  QCOMPARE(frag->minimum() + 1, control<TSpinner>(*FWindow, "UpDown1")->minimum());
  QCOMPARE(frag->maximum(), control<TSpinner>(*FWindow, "UpDown1")->maximum());

  frag->setFocus();
  QTest::keyClick(frag, Qt::Key_Up);
  QCOMPARE(frag->number(), std::optional<int>(0));
  QCOMPARE(frag->text(), QStringLiteral("0"));
  QCOMPARE(FWindow->cycle().limits(2).frag, std::optional<int>(0));
  QTest::keyClick(frag, Qt::Key_Down);
  QCOMPARE(frag->number(), std::nullopt);
  QCOMPARE(frag->text(), QString());
  QCOMPARE(FWindow->cycle().limits(2).frag, std::nullopt);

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
    FWindow->RunHandler([] {});  // every handler first takes the numbers typed
    QVERIFY2(frag->number() == t.number, qPrintable(QLatin1String(t.text) + " shows " + frag->text()));
    QCOMPARE(frag->text(), QString::fromLatin1(t.shown));
    QCOMPARE(FWindow->cycle().limits(2).frag, t.number);
  }
  // Each map's own: the others stay blank.
  QCOMPARE(FWindow->cycle().limits(2), (MapLimits{7, std::nullopt, std::nullopt}));
  QCOMPARE(FWindow->cycle().limits(1), MapLimits());
  showSlot(*FWindow, 1);
  QCOMPARE(frag->text(), QString());
  showSlot(*FWindow, 2);
  QCOMPARE(frag->text(), QStringLiteral("7"));
}

void TestMapSlots::capturelimitShowsInCaptureTheFlagOnly() {
  FWindow->show();
  QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
  useMaps(kMapSlots);
  QWidget* view = control<QWidget>(*FWindow, "MapSlot");
  for (int rules : {3, 0, 1, 2, 4, 3}) {
    control<TRadioGroup>(*FWindow, "RadioGroup1")->button(rules)->click();
    for (int s = 0; s < kMapSlots; s += kMapSlots - 1) {
      showSlot(*FWindow, s);
      QWidget* page = tabOf(*FWindow, s);
      QVERIFY(page->isAncestorOf(view));
      QCOMPARE(control<QWidget>(*FWindow, "SpinCaptureLimit")->isVisibleTo(page), rules == 3);
      QCOMPARE(control<QWidget>(*FWindow, "LabelCaptureLimit")->isVisibleTo(page), rules == 3);
      QVERIFY(control<QWidget>(*FWindow, "SpinFragLimit")->isVisibleTo(page));
      QVERIFY(control<QWidget>(*FWindow, "SpinTimeLimit")->isVisibleTo(page));
      // The row stays on the page and clear of the other controls of the map.
      for (QWidget* limit : view->findChildren<QWidget*>(
               QRegularExpression("^(Label|Spin)\\w+Limit$"), Qt::FindDirectChildrenOnly)) {
        if (!limit->isVisibleTo(page)) continue;
        const QRect onPage(limit->mapTo(page, QPoint(0, 0)), limit->size());
        QVERIFY2(page->rect().contains(onPage), qPrintable(limit->objectName()));
        for (QWidget* other : view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
          if (other != limit && other->isVisibleTo(page) &&
              !other->objectName().contains(QLatin1String("Limit")))
            QVERIFY2(!other->geometry().intersects(limit->geometry()),
                     qPrintable(limit->objectName() + " covers " + other->objectName()));
      }
    }
  }
}

TARVENOL_QTEST_MAIN(TestMapSlots)
#include "test_map_slots.moc"
