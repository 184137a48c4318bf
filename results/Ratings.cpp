// SPDX-License-Identifier: MIT
// The ratings: the Bradley–Terry model (R. A. Bradley and M. E. Terry, "Rank
// analysis of incomplete block designs", Biometrika 39, 1952), where the
// chance that i ends ahead of j is 1 / (1 + exp(s_j - s_i)), fitted by
// maximum a posteriori with Gaussian priors, by Newton's method on the
// log-posterior (which is concave, so each step with its line search only
// goes up; see D. R. Hunter, "MM algorithms for generalized Bradley–Terry
// models", Annals of Statistics 32, 2004, for the likelihood's properties).
//
// The matches are first counted, in integers, into the results between each
// two opponents: the games they met in and the half-wins of each (a higher
// score is two halves, an equal score one). The fit then reads only those
// counts, the opponents in a fixed order, so the same matches in any order
// give the same ratings to the last bit.
//
// The priors: the player's strength around 1500; each bot at a level around
// its level's strength, and each level's strength around a plain ladder
// (1500 + 150 per level above 3), widely. The level strengths are fitted with
// the rest, so that the bots met tell what a never-met bot at that level is.
// A rating's deviation comes from the log-posterior's curvature along it at
// the fit (its Fisher information and its prior's), the others held: how
// closely its results pin it against its opponents. A shift of every rating
// together, which no result can tell, is no part of it; so it shrinks with
// every match.
#include "results/Ratings.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Results {

namespace {

// Elo points per unit of natural-log strength: 400 / ln 10.
constexpr double kScale = 173.71779276130073;
constexpr double kBase = 1500;
constexpr double kLadderStep = 150;  // points between two levels, before any match
// The priors' deviations, in points.
constexpr double kPlayerSpread = 250;
constexpr double kLevelSpread = 200;
constexpr double kBotSpread = 100;  // a bot around its level's strength
// Newton's method stops when no strength moves more than this (in natural
// units), or after so many steps.
constexpr double kTolerance = 1e-10;
// Steps shorter than this are taken whole, without a line search: that close
// to the top Newton's steps only shorten, and a cost compared there differs
// in rounding alone.
constexpr double kNear = 1e-4;
constexpr int kMostSteps = 60;
constexpr int kMostHalvings = 40;

constexpr double precisionOf(double spreadPoints) {
  return (kScale * kScale) / (spreadPoints * spreadPoints);
}

// The ladder's strength of a level, in natural units from 1500.
double ladder(int level) { return kLadderStep * (level - 3) / kScale; }

// Names compare without regard to the case of ASCII letters.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower(c);
  return out;
}

double logistic(double d) {
  if (d >= 0) return 1 / (1 + std::exp(-d));
  const double e = std::exp(d);
  return e / (1 + e);
}

// log(logistic(d)), without overflow either way.
double logLogistic(double d) {
  return d >= 0 ? -std::log1p(std::exp(-d)) : d - std::log1p(std::exp(d));
}

qint64 clockOf(const QDateTime& played) {
  if (!played.isValid()) return 0;
  return played.date().toJulianDay() * 86400000 + played.time().msecsSinceStartOfDay();
}

// The results between two opponents i < j.
struct Pair {
  int i, j;
  int games;  // the matches they met in (each meeting once)
  int halves;  // i's half-wins over j
};

// Every count the fit reads. Opponent 0 is the player; 1.. the bots at their
// levels, in the order of BotAtLevel.
struct Counts {
  std::vector<BotAtLevel> bots;    // [k] is opponent k + 1
  std::vector<int> matchesOf;      // by opponent
  int levelMatches[kHighestLevel + 1] = {};
  std::vector<Pair> pairs;         // by i, then j
  int matches = 0;
  // The matches with the player that counted, each with its participants.
  struct Entry {
    QDateTime played;
    // When it was played, as the local clock read: compared as a number, since
    // QDateTime compares local times through the time zone, slowly.
    qint64 when;
    qint64 id;
    std::vector<std::pair<int, int>> taking;  // (opponent, score)
  };
  std::vector<Entry> playerMatches;
};

// The strengths in natural units: [0..n) the opponents, [n..n+5) the levels.
struct Model {
  const Counts& counts;
  int n;  // opponents
  int size() const { return n + kHighestLevel; }
  int levelVar(int level) const { return n + level - 1; }
  int levelOf(int k) const { return counts.bots[std::size_t(k - 1)].level; }

  // The negative log-posterior (up to a constant).
  double cost(const std::vector<double>& s) const {
    double f = 0;
    for (const Pair& p : counts.pairs) {
      const double d = s[std::size_t(p.i)] - s[std::size_t(p.j)];
      f -= 0.5 * (p.halves * logLogistic(d) + (2 * p.games - p.halves) * logLogistic(-d));
    }
    f += 0.5 * precisionOf(kPlayerSpread) * s[0] * s[0];
    for (int k = 1; k < n; ++k) {
      const double d = s[std::size_t(k)] - s[std::size_t(levelVar(levelOf(k)))];
      f += 0.5 * precisionOf(kBotSpread) * d * d;
    }
    for (int l = kLowestLevel; l <= kHighestLevel; ++l) {
      const double d = s[std::size_t(levelVar(l))] - ladder(l);
      f += 0.5 * precisionOf(kLevelSpread) * d * d;
    }
    return f;
  }

  // The cost's gradient and its Hessian (dense, row by row).
  void derivatives(const std::vector<double>& s, std::vector<double>& g,
                   std::vector<double>& h) const {
    const auto m = std::size_t(size());
    g.assign(m, 0);
    h.assign(m * m, 0);
    const auto at = [m](int a, int b) { return std::size_t(a) * m + std::size_t(b); };
    for (const Pair& p : counts.pairs) {
      const double q = logistic(s[std::size_t(p.i)] - s[std::size_t(p.j)]);
      const double surplus = 0.5 * p.halves - p.games * q;  // i's wins beyond the expected
      g[std::size_t(p.i)] -= surplus;
      g[std::size_t(p.j)] += surplus;
      const double w = p.games * q * (1 - q);
      h[at(p.i, p.i)] += w;
      h[at(p.j, p.j)] += w;
      h[at(p.i, p.j)] -= w;
      h[at(p.j, p.i)] -= w;
    }
    const double player = precisionOf(kPlayerSpread);
    g[0] += player * s[0];
    h[at(0, 0)] += player;
    const double bot = precisionOf(kBotSpread);
    for (int k = 1; k < n; ++k) {
      const int l = levelVar(levelOf(k));
      const double d = bot * (s[std::size_t(k)] - s[std::size_t(l)]);
      g[std::size_t(k)] += d;
      g[std::size_t(l)] -= d;
      h[at(k, k)] += bot;
      h[at(l, l)] += bot;
      h[at(k, l)] -= bot;
      h[at(l, k)] -= bot;
    }
    const double level = precisionOf(kLevelSpread);
    for (int l = kLowestLevel; l <= kHighestLevel; ++l) {
      g[std::size_t(levelVar(l))] += level * (s[std::size_t(levelVar(l))] - ladder(l));
      h[at(levelVar(l), levelVar(l))] += level;
    }
  }
};

// Cholesky factor of a positive definite matrix, in place (the lower
// triangle); false when it is not positive definite as computed.
bool cholesky(std::vector<double>& a, std::size_t m) {
  for (std::size_t j = 0; j < m; ++j) {
    double d = a[j * m + j];
    for (std::size_t k = 0; k < j; ++k) d -= a[j * m + k] * a[j * m + k];
    if (!(d > 0)) return false;
    d = std::sqrt(d);
    a[j * m + j] = d;
    for (std::size_t i = j + 1; i < m; ++i) {
      double v = a[i * m + j];
      for (std::size_t k = 0; k < j; ++k) v -= a[i * m + k] * a[j * m + k];
      a[i * m + j] = v / d;
    }
  }
  return true;
}

// Solves L L^T x = b with the factor from cholesky().
std::vector<double> solve(const std::vector<double>& l, std::size_t m, std::vector<double> b) {
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t k = 0; k < i; ++k) b[i] -= l[i * m + k] * b[k];
    b[i] /= l[i * m + i];
  }
  for (std::size_t i = m; i-- > 0;) {
    for (std::size_t k = i + 1; k < m; ++k) b[i] -= l[k * m + i] * b[k];
    b[i] /= l[i * m + i];
  }
  return b;
}

// The strengths of highest posterior, and each one's variance from the
// curvature along it alone.
void fit(const Model& model, std::vector<double>& s, std::vector<double>& variance) {
  const auto m = std::size_t(model.size());
  s.assign(m, 0);
  for (int l = kLowestLevel; l <= kHighestLevel; ++l) s[std::size_t(model.levelVar(l))] = ladder(l);
  for (int k = 1; k < model.n; ++k) s[std::size_t(k)] = ladder(model.levelOf(k));
  std::vector<double> g, h;
  double cost = model.cost(s);
  for (int step = 0; step < kMostSteps; ++step) {
    model.derivatives(s, g, h);
    if (!cholesky(h, m)) break;
    for (double& v : g) v = -v;
    const std::vector<double> delta = solve(h, m, std::move(g));
    double moved = 0;
    for (const double d : delta) moved = std::max(moved, std::fabs(d));
    if (moved < kNear) {
      for (std::size_t i = 0; i < m; ++i) s[i] += delta[i];
      if (moved < kTolerance) break;
      cost = model.cost(s);
      continue;
    }
    // Halved until the posterior does not fall.
    double t = 1;
    std::vector<double> next(m);
    double nextCost = cost;
    for (int halving = 0; halving <= kMostHalvings; ++halving, t *= 0.5) {
      for (std::size_t i = 0; i < m; ++i) next[i] = s[i] + t * delta[i];
      nextCost = model.cost(next);
      if (nextCost <= cost) break;
    }
    if (nextCost > cost) break;
    s.swap(next);
    cost = nextCost;
  }
  model.derivatives(s, g, h);
  variance.assign(m, 0);
  for (std::size_t i = 0; i < m; ++i) variance[i] = 1 / h[i * m + i];
}

Counts countOf(const std::vector<Match>& matches, const std::string& plainPlayer) {
  Counts counts;
  // The bots at their levels, by lowered name; each keeps the first of its
  // spellings in byte order, whatever the order of the matches.
  std::map<std::pair<std::string, int>, std::pair<std::string, int>> known;
  using Known = decltype(known)::iterator;
  struct Taking {
    Known bot;  // known.end() for the player
    int score;
  };
  std::vector<std::vector<Taking>> taking(matches.size());
  for (std::size_t m = 0; m < matches.size(); ++m) {
    const Match& match = matches[m];
    const int me = playerIndex(match, plainPlayer);
    for (std::size_t p = 0; p < match.players.size(); ++p) {
      const GameLog::Player& player = match.players[p];
      if (int(p) == me) {
        taking[m].push_back({known.end(), player.score});
        continue;
      }
      if (!player.bot || player.level < kLowestLevel || player.level > kHighestLevel) continue;
      std::string name = GameLog::plainName(player.name);
      const auto [it, added] = known.try_emplace({lowered(name), player.level}, name, 0);
      if (!added && name < it->second.first) it->second.first = std::move(name);
      taking[m].push_back({it, player.score});
    }
  }
  const int n = 1 + int(known.size());
  for (auto& [key, bot] : known) {
    bot.second = 1 + int(counts.bots.size());
    counts.bots.push_back({bot.first, key.second});
  }
  counts.matchesOf.assign(std::size_t(n), 0);
  std::vector<int> games(std::size_t(n) * std::size_t(n), 0), halves(games.size(), 0);
  std::vector<std::pair<int, int>> here;
  for (std::size_t m = 0; m < matches.size(); ++m) {
    here.clear();
    for (const Taking& t : taking[m])
      here.push_back({t.bot == known.end() ? 0 : t.bot->second.second, t.score});
    // A match counts when it sets two different opponents against each other;
    // then every one of them met another.
    const bool twoMet = std::any_of(here.begin(), here.end(),
                                    [&](const auto& o) { return o.first != here.front().first; });
    if (!twoMet) continue;
    ++counts.matches;
    bool seen[kHighestLevel + 1] = {};
    std::vector<int> once;
    for (std::size_t a = 0; a < here.size(); ++a) {
      const int i = here[a].first;
      if (std::find(once.begin(), once.end(), i) == once.end()) {
        once.push_back(i);
        ++counts.matchesOf[std::size_t(i)];
        if (i > 0) seen[counts.bots[std::size_t(i - 1)].level] = true;
      }
      for (std::size_t b = a + 1; b < here.size(); ++b) {
        int x = i, y = here[b].first;
        if (x == y) continue;
        int sx = here[a].second, sy = here[b].second;
        if (x > y) std::swap(x, y), std::swap(sx, sy);
        const std::size_t at = std::size_t(x) * std::size_t(n) + std::size_t(y);
        ++games[at];
        halves[at] += sx > sy ? 2 : sx == sy ? 1 : 0;
      }
    }
    for (int l = kLowestLevel; l <= kHighestLevel; ++l) counts.levelMatches[l] += seen[l] ? 1 : 0;
    if (std::find(once.begin(), once.end(), 0) != once.end())
      counts.playerMatches.push_back({matches[m].played, clockOf(matches[m].played), matches[m].id, here});
  }
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const std::size_t at = std::size_t(i) * std::size_t(n) + std::size_t(j);
      if (games[at] > 0) counts.pairs.push_back({i, j, games[at], halves[at]});
    }
  return counts;
}

// The player's strength given the others' (s), on the results with each
// opponent so far: one-dimensional Newton from `from`.
double playerGiven(const std::vector<double>& s, const std::vector<int>& games,
                   const std::vector<int>& halves, double from) {
  const double prior = precisionOf(kPlayerSpread);
  const auto cost = [&](double x) {
    double f = 0.5 * prior * x * x;
    for (std::size_t j = 1; j < games.size(); ++j)
      if (games[j] > 0)
        f -= 0.5 * (halves[j] * logLogistic(x - s[j]) +
                    (2 * games[j] - halves[j]) * logLogistic(s[j] - x));
    return f;
  };
  double x = from;
  double f = cost(x);
  for (int step = 0; step < kMostSteps; ++step) {
    double g = prior * x, h = prior;
    for (std::size_t j = 1; j < games.size(); ++j) {
      if (games[j] == 0) continue;
      const double q = logistic(x - s[j]);
      g -= 0.5 * halves[j] - games[j] * q;
      h += games[j] * q * (1 - q);
    }
    const double delta = -g / h;
    if (std::fabs(delta) < kNear) {
      x += delta;
      if (std::fabs(delta) < kTolerance) break;
      f = cost(x);
      continue;
    }
    double t = 1, next = x, nextCost = f;
    for (int halving = 0; halving <= kMostHalvings; ++halving, t *= 0.5) {
      next = x + t * delta;
      nextCost = cost(next);
      if (nextCost <= f) break;
    }
    if (nextCost > f) break;
    x = next;
    f = nextCost;
  }
  return x;
}

std::vector<std::pair<QDateTime, double>> overTime(Counts& counts, const std::vector<double>& s,
                                                   int last) {
  std::vector<std::pair<QDateTime, double>> out;
  if (last <= 0 || counts.playerMatches.empty()) return out;
  auto& entries = counts.playerMatches;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Counts::Entry& a, const Counts::Entry& b) {
                     return a.when != b.when ? a.when < b.when : a.id < b.id;
                   });
  const std::size_t n = counts.matchesOf.size();
  std::vector<int> games(n, 0), halves(n, 0);
  const auto add = [&](const Counts::Entry& e) {
    int mine = 0;
    for (const auto& [who, score] : e.taking)
      if (who == 0) mine = score;
    for (const auto& [who, score] : e.taking) {
      if (who == 0) continue;
      ++games[std::size_t(who)];
      halves[std::size_t(who)] += mine > score ? 2 : mine == score ? 1 : 0;
    }
  };
  const std::size_t first = entries.size() - std::min(entries.size(), std::size_t(last));
  for (std::size_t e = 0; e < first; ++e) add(entries[e]);
  double x = 0;
  for (std::size_t e = first; e < entries.size(); ++e) {
    add(entries[e]);
    x = playerGiven(s, games, halves, x);
    out.push_back({entries[e].played, kBase + kScale * x});
  }
  return out;
}

Rating ratingOf(double strength, double variance, int matches) {
  Rating r;
  r.points = kBase + kScale * strength;
  r.deviation = kScale * std::sqrt(std::max(variance, 0.0));
  r.matches = matches;
  return r;
}

}  // namespace

bool BotAtLevel::operator<(const BotAtLevel& other) const {
  const std::size_t n = std::min(bot.size(), other.bot.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto a = static_cast<unsigned char>(lower(bot[i]));
    const auto b = static_cast<unsigned char>(lower(other.bot[i]));
    if (a != b) return a < b;
  }
  if (bot.size() != other.bot.size()) return bot.size() < other.bot.size();
  return level < other.level;
}

Rating Ratings::of(const std::string& bot, int level) const {
  const auto found = bots.find(BotAtLevel{bot, level});
  if (found != bots.end()) return found->second;
  // Never met: its level's strength, and beyond the level's own uncertainty
  // the spread of bots around their level.
  Rating r = levels[std::clamp(level, kLowestLevel, kHighestLevel)];
  r.deviation = std::hypot(r.deviation, kBotSpread);
  r.matches = 0;
  r.estimated = true;
  return r;
}

double chanceAhead(double a, double b) { return 1 / (1 + std::pow(10.0, (b - a) / 400)); }

Ratings rate(const std::vector<Match>& matches, const std::string& plainPlayer, int overTime) {
  Counts counts = countOf(matches, plainPlayer);
  const Model model{counts, 1 + int(counts.bots.size())};
  std::vector<double> s, variance;
  fit(model, s, variance);
  Ratings ratings;
  ratings.matches = counts.matches;
  ratings.player = ratingOf(s[0], variance[0], counts.matchesOf[0]);
  for (int k = 1; k < model.n; ++k) {
    const auto v = std::size_t(k);
    ratings.bots.emplace(counts.bots[v - 1], ratingOf(s[v], variance[v], counts.matchesOf[v]));
  }
  for (int l = kLowestLevel; l <= kHighestLevel; ++l) {
    const auto v = std::size_t(model.levelVar(l));
    ratings.levels[l] = ratingOf(s[v], variance[v], counts.levelMatches[l]);
    ratings.levels[l].estimated = counts.levelMatches[l] == 0;
  }
  ratings.playerOverTime = Results::overTime(counts, s, overTime);
  return ratings;
}

}  // namespace Results
