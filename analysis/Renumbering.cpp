#include "analysis/Renumbering.h"

#include <algorithm>

namespace lorvana {

namespace {

// The nodes each node shares a bar with, in increasing number: node m's
// neighbours are neighbour[start[m] … start[m + 1] − 1].
struct Neighbours {
  std::vector<int64_t> start;
  std::vector<int32_t> neighbour;
  int64_t Degree(int32_t m) const { return start[m + 1] - start[m]; }
};

Neighbours FindNeighbours(const ModelStore& store) {
  const int32_t nodes = std::max(store.NodeCount, 0);
  std::vector<std::vector<int32_t>> lists(static_cast<std::size_t>(nodes) + 1);
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int32_t i = store.BarStartNode[b], j = store.BarEndNode[b];
    if (i == j || i < 1 || j < 1 || i > nodes || j > nodes) continue;
    lists[i].push_back(j);
    lists[j].push_back(i);
  }
  Neighbours g;
  g.start.assign(static_cast<std::size_t>(nodes) + 2, 0);
  for (int32_t m = 1; m <= nodes; ++m) {
    std::vector<int32_t>& list = lists[m];
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    g.start[m + 1] = g.start[m] + static_cast<int64_t>(list.size());
  }
  g.neighbour.reserve(static_cast<std::size_t>(g.start[nodes + 1]));
  for (int32_t m = 1; m <= nodes; ++m) g.neighbour.insert(g.neighbour.end(), lists[m].begin(), lists[m].end());
  return g;
}

// Breadth-first from `root` through the nodes not yet placed, appending them
// to `order` level by level, each node's new neighbours by increasing
// degree, then number. A node counts as visited when placed[v] or when
// visit[v] == stamp, so that a search needs no clearing.
struct LevelSearch {
  std::size_t lastLevel = 0;  // where the last level begins in `order`
  int64_t depth = 0;          // the number of levels
};

LevelSearch Levels(const Neighbours& g, int32_t root, const std::vector<char>& placed, std::vector<int64_t>& visit,
                   int64_t stamp, std::vector<int32_t>& order) {
  LevelSearch result;
  order.push_back(root);
  visit[root] = stamp;
  std::size_t levelStart = order.size() - 1, levelEnd = order.size();
  std::vector<int32_t> fresh;
  while (levelStart < levelEnd) {
    result.lastLevel = levelStart;
    ++result.depth;
    for (std::size_t k = levelStart; k < levelEnd; ++k) {
      const int32_t m = order[k];
      fresh.clear();
      for (int64_t e = g.start[m]; e < g.start[m + 1]; ++e) {
        const int32_t v = g.neighbour[e];
        if (!placed[v] && visit[v] != stamp) {
          visit[v] = stamp;
          fresh.push_back(v);
        }
      }
      // The neighbours are in increasing number already: a stable sort
      // leaves ties in that order.
      std::stable_sort(fresh.begin(), fresh.end(), [&](int32_t a, int32_t b) { return g.Degree(a) < g.Degree(b); });
      order.insert(order.end(), fresh.begin(), fresh.end());
    }
    levelStart = levelEnd;
    levelEnd = order.size();
  }
  return result;
}

}  // namespace

std::vector<int32_t> ReverseCuthillMcKee(const ModelStore& store) {
  const int32_t nodes = std::max(store.NodeCount, 0);
  const Neighbours g = FindNeighbours(store);
  std::vector<char> placed(static_cast<std::size_t>(nodes) + 1, 0);
  std::vector<int64_t> visit(static_cast<std::size_t>(nodes) + 1, 0);
  int64_t stamp = 0;
  std::vector<int32_t> order, trial;
  order.reserve(static_cast<std::size_t>(nodes));
  for (int32_t first = 1; first <= nodes; ++first) {
    if (placed[first]) continue;
    // A pseudo-peripheral node (George and Liu): from the group's lowest
    // node, move to the least-connected node of the last level for as long
    // as that makes the level structure deeper.
    trial.clear();
    LevelSearch levels = Levels(g, first, placed, visit, ++stamp, trial);
    for (;;) {
      int32_t next = trial[levels.lastLevel];
      for (std::size_t k = levels.lastLevel; k < trial.size(); ++k) {
        const int32_t m = trial[k];
        if (g.Degree(m) < g.Degree(next) || (g.Degree(m) == g.Degree(next) && m < next)) next = m;
      }
      std::vector<int32_t> again;
      const LevelSearch deeper = Levels(g, next, placed, visit, ++stamp, again);
      if (deeper.depth <= levels.depth) break;
      levels = deeper;
      trial.swap(again);
    }
    // Cuthill–McKee from that node: the order of its level search.
    for (int32_t m : trial) placed[m] = 1;
    order.insert(order.end(), trial.begin(), trial.end());
  }
  std::reverse(order.begin(), order.end());
  std::vector<int32_t> result(static_cast<std::size_t>(nodes) + 1, 0);
  for (int32_t p = 1; p <= nodes; ++p) result[p] = order[p - 1];
  return result;
}

std::vector<int64_t> RowStarts(const ModelStore& store, const std::vector<int32_t>& places) {
  const int64_t n = EquationCount(store);
  auto place = [&](int64_t m) -> int64_t { return places.empty() ? m : places[m]; };
  std::vector<int64_t> lowest(static_cast<std::size_t>(n / 3) + 1);
  for (int64_t a = 1; a <= n / 3; ++a) lowest[a] = a;
  for (int32_t b = 1; b <= store.BarCount; ++b) {
    const int64_t i = place(store.BarStartNode[b]), j = place(store.BarEndNode[b]);
    lowest[i] = std::min(lowest[i], j);
    lowest[j] = std::min(lowest[j], i);
  }
  std::vector<int64_t> first(static_cast<std::size_t>(n) + 1);
  for (int64_t r = 1; r <= n; ++r) first[r] = 3 * lowest[(r + 2) / 3] - 2;
  return first;
}

namespace {

// RowStarts with the nodes in the order `nodes`, or in the file's.
std::vector<int64_t> RowStartsInOrder(const ModelStore& store, const std::vector<int32_t>& nodes) {
  std::vector<int32_t> places;
  if (!nodes.empty()) {
    places.assign(nodes.size(), 0);
    for (std::size_t p = 1; p < nodes.size(); ++p) places[nodes[p]] = static_cast<int32_t>(p);
  }
  return RowStarts(store, places);
}

}  // namespace

double StiffnessBytes(const ModelStore& store, const std::vector<int32_t>& nodes) {
  return ProfileMatrix::BytesFor(EquationCount(store), RowStartsInOrder(store, nodes));
}

double EliminationProducts(const ModelStore& store, const std::vector<int32_t>& nodes) {
  return ProfileMatrix::ProductsFor(EquationCount(store), RowStartsInOrder(store, nodes));
}

}  // namespace lorvana
