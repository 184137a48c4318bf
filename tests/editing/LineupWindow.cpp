// SPDX-License-Identifier: MIT
#include "tests/editing/LineupWindow.h"

#include <QImage>
#include <QListWidgetItem>
#include <QRadioButton>
#include <cmath>

namespace LineupWindow {
namespace {

// Bot b's colour: red channel by bot, green by variant (0 normal, 1 red,
// 2 blue, 3 the solo bot).
QColor colourOf(int bot, int variant) { return QColor(30 + 12 * bot, 30 + 60 * variant, 140); }

// Pads to two digits: 3 gives "B03".
QString name(int bot) { return QStringLiteral("B%1").arg(bot, 2, 10, QLatin1Char('0')); }

}  // namespace

void writeCatalogue(const TestSupport::Sandbox& sandbox, const QByteArray& options) {
  QByteArray ini =
      "[Maps]\n"
      "m_all=All,1,1,1\n"
      "m_teams=Teams,1,0,0\n"
      "m_ctf=Flags,0,1,0\n"
      "m_tourney=Duel,0,0,1\n"
      "m_teams2=Teams2,1,0,0\n"
      "[Bots]\n";
  // The loop writes each bot's ini line and its three portraits together, so names, files and
  // colours stay in step with what shownIn looks for.
  for (int b = 0; b < kTeamBots; ++b) {
    ini += name(b).toLatin1() + "=1,m" + QByteArray::number(b) + "_default\n";
    sandbox.writeJpeg(QStringLiteral("players/m%1_default.jpg").arg(b), 16, 16, colourOf(b, 0));
    sandbox.writeJpeg(QStringLiteral("players/m%1_red.jpg").arg(b), 16, 16, colourOf(b, 1));
    sandbox.writeJpeg(QStringLiteral("players/m%1_blue.jpg").arg(b), 16, 16, colourOf(b, 2));
  }
  ini += "Solo=0,solo_default\n";
  // Solo takes bot 0's red with the fourth green step: (30, 210, 140).
  sandbox.writeJpeg(QStringLiteral("players/solo_default.jpg"), 16, 16, colourOf(0, 3));
  for (const char* map : {"m_all", "m_teams", "m_ctf", "m_tourney", "m_teams2"})
    sandbox.writeJpeg(QStringLiteral("maps/%1.jpg").arg(QLatin1String(map)), 32, 32);
  // The options go last because an ini section runs until the next header; placed earlier, they
  // would split the bots' list.
  if (!options.isEmpty()) ini += "[Options]\n" + options;
  sandbox.writeIni(ini);
}

QString shownIn(const TImage* frame) {
  if (frame->isFree()) return QString();
  // The centre pixel is enough, as each portrait is one flat colour.
  const QColor c = frame->pixmap().toImage().pixelColor(frame->pixmap().width() / 2,
                                                        frame->pixmap().height() / 2);
  for (int variant = 0; variant < 4; ++variant) {
    for (int b = 0; b < kTeamBots; ++b) {
      const QColor want = colourOf(b, variant);
      // JPEG loss shifts colours a little. Bots are 12 apart in red and variants 60 in green, so a
      // tolerance of 4 cannot match two of them: (55, 89, 141) is only bot 2, variant 1,
      // "B02/red".
      if (std::abs(c.red() - want.red()) <= 4 && std::abs(c.green() - want.green()) <= 4 &&
          std::abs(c.blue() - want.blue()) <= 4) {
        // This must return before the suffix lookup, which has entries for variants 0 to 2 only.
        if (variant == 3) return QStringLiteral("Solo");
        const char* suffix[] = {"", "/red", "/blue"};
        return name(b) + QLatin1String(suffix[variant]);
      }
    }
  }
  return QStringLiteral("?");
}

QStringList shownIn(const std::array<TImage*, 16>& frames) {
  QStringList list;
  // Free frames stay in the list as empty strings, so an index in the list is the frame's index.
  for (const TImage* f : frames) list << shownIn(f);
  return list;
}

QStringList shownIn(const std::array<TImage*, 8>& frames) {
  QStringList list;
  for (const TImage* f : frames) list << shownIn(f);
  return list;
}

void userTick(TCheckListBox* list, int item, bool ticked) {
  // Through the list's items, as its view does for a click.
  list->items()->setData(list->items()->index(item), ticked ? Qt::Checked : Qt::Unchecked,
                         Qt::CheckStateRole);
}

void userRules(TForm1& w, int rules) {
  // A click, unlike setting the index in code, also sends the button's clicked signal.
  TestSupport::control<TRadioGroup>(w, "RadioGroup1")->button(rules)->click();
}

std::vector<int> picks(const int (&r)[17]) {
  std::vector<int> used;
  // Stops at the first -1 and ignores what follows: 4, 7, -1, 9 gives 4, 7. The bound is tested
  // first, so a full row is not read past its end.
  for (int p = 0; p < 17 && r[p] != -1; ++p) used.push_back(r[p]);
  return used;
}

// Keeps all 17 entries, the -1 and those after it included, for tests that compare the unused
// places too.
std::vector<int> row(const int (&r)[17]) { return std::vector<int>(r, r + 17); }

}  // namespace LineupWindow
