#include "score/model/ScoreObject.h"

#include <algorithm>
#include <unordered_map>

#include "score/model/Tags.h"
#include <atomic>

namespace {
// Starts at 1 so that an index never built (count 0) is always stale.
std::atomic<uint64_t> g_idChangeCount{1};
}  // namespace

void CScoreObject::SetId(uint32_t id) {
  m_id = id;
  g_idChangeCount.fetch_add(1, std::memory_order_relaxed);
}

uint64_t CScoreObject::GetIdChangeCount() { return g_idChangeCount.load(std::memory_order_relaxed); }

void CScoreObject::ResolveReferences(const CScoreIdMap& idMap) {
  // Resolution may grow a list (a class that keeps derived ids), so index.
  for (size_t l = 0; l < m_storedRefs.size(); ++l) {
    for (size_t i = 0; i < m_storedRefs[l].size(); ++i) {
      auto it = idMap.find(m_storedRefs[l][i]);
      if (it != idMap.end() && it->second != this) ResolveListedReference(l, it->second);
    }
  }
}

std::vector<uint32_t>& CScoreObject::StoredList(std::size_t index) {
  if (m_storedRefs.size() <= index) m_storedRefs.resize(index + 1);
  return m_storedRefs[index];
}

uint32_t CScoreObject::StoredId(std::size_t list, std::size_t index) const {
  if (list >= m_storedRefs.size() || index >= m_storedRefs[list].size()) return 0;
  return m_storedRefs[list][index];
}

namespace {

using TagOrderMap = std::unordered_map<uint32_t, int>;

TagOrderMap BuildTagOrder() {
  // Ranks 38 to 41 belong to no tag; 'stem'/'tstm' and 'note'/'tnot' share one.
  static const struct {
    const char tag[5];
    int rank;
  } kOrder[] = {
      {"scor", 0},  {"part", 1},  {"staf", 2},  {"syst", 3},  {"brln", 4},  {"meas", 5},  {"vert", 6},
      {"stem", 7},  {"tstm", 7},  {"rest", 8},  {"note", 9},  {"tnot", 9},  {"clef", 10}, {"bea~", 11},
      {"bea-", 12}, {"temp", 13}, {"dyns", 14}, {"pedl", 15}, {"brth", 16}, {"fing", 17}, {"slu~", 18},
      {"slu-", 19}, {"slu[", 20}, {"slu]", 21}, {"tie~", 22}, {"tie-", 23}, {"gli~", 24}, {"gli-", 25},
      {"dyn~", 26}, {"dyn-", 27}, {"dyn[", 28}, {"dyn]", 29}, {"cre~", 30}, {"cre-", 31}, {"cre[", 32},
      {"cre]", 33}, {"acc~", 34}, {"acc-", 35}, {"acc[", 36}, {"acc]", 37}, {"al8~", 42}, {"al8-", 43},
      {"al8[", 44}, {"al8]", 45}, {"tri~", 46}, {"tri-", 47}, {"tri[", 48}, {"tri]", 49}, {"tup~", 50},
      {"tup-", 51}, {"tup[", 52}, {"tup]", 53}, {"ped~", 54}, {"ped-", 55}, {"ped^", 56}, {"oss~", 57},
      {"oss-", 58}, {"oss[", 59}, {"oss]", 60}, {"guch", 61}, {"tmsg", 62}, {"kysg", 63}, {"repe", 64},
      {"arpg", 65}, {"text", 66}, {"chpr", 67}, {"kepr", 68}, {"ctrl", 69}, {"bend", 70}, {"meta", 71},
      {"sysx", 72}, {"expr", 73}, {"tre-", 74}, {"tre~", 75}, {"pchg", 76}, {"pdv~", 77}, {"lpv~", 78},
  };
  TagOrderMap map;
  for (const auto& e : kOrder) map.emplace(MakeTag(e.tag), e.rank);
  return map;
}

const TagOrderMap& TagOrder() {
  static const TagOrderMap map = BuildTagOrder();
  return map;
}

}  // namespace

void InitChunkTagOrder() {
  // Built on first use; this call only builds it before the threads start.
  (void)TagOrder();
}

int GetChunkTagOrder(uint32_t tag) {
  const TagOrderMap& map = TagOrder();
  auto it = map.find(tag);
  return it == map.end() ? static_cast<int>(map.size()) : it->second;
}

void SortByTagOrder(CScoreObjectList& list) {
  // The ranks are few: one stable pass over buckets looks each object's rank
  // up once, where a comparison sort of a large score looks it up millions
  // of times.
  std::vector<int> ranks(list.size());
  int top = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    ranks[i] = GetChunkTagOrder(list[i]->GetTag());
    top = std::max(top, ranks[i]);
  }
  std::vector<size_t> next(static_cast<size_t>(top) + 2, 0);
  for (const int rank : ranks) ++next[static_cast<size_t>(rank) + 1];
  for (size_t r = 1; r < next.size(); ++r) next[r] += next[r - 1];
  CScoreObjectList sorted(list.size());
  for (size_t i = 0; i < list.size(); ++i) sorted[next[static_cast<size_t>(ranks[i])]++] = list[i];
  list.swap(sorted);
}

void BuildIdMap(CScoreObjectList& list, CScoreIdMap& idMap) {
  idMap.clear();
  std::vector<CScoreObject*> superseded;
  for (CScoreObject* object : list) {
    auto [it, inserted] = idMap.emplace(object->GetId(), object);
    if (!inserted) {
      superseded.push_back(it->second);
      it->second = object;
    }
  }
  if (superseded.empty()) return;
  std::erase_if(list, [&](CScoreObject* o) {
    return std::find(superseded.begin(), superseded.end(), o) != superseded.end();
  });
  for (CScoreObject* o : superseded) delete o;
}

void DeleteObjects(CScoreObjectList& list) {
  for (CScoreObject* o : list) delete o;
  list.clear();
}

void CIdAssigner::AssignNewIds(const CScoreObjectList& list) {
  if (!m_counter) return;
  std::unordered_map<uint32_t, uint32_t> fresh;
  for (CScoreObject* object : list) {
    const uint32_t id = ++*m_counter;
    fresh.emplace(object->GetId(), id);
    object->SetId(id);
  }
  // Ids that are still stored (links of classes that keep them as ids, and
  // ids written back as they were read) follow their objects; an id that
  // names no object of the list could name a new one by chance, so it goes.
  for (CScoreObject* object : list) {
    for (auto& ids : object->StoredReferences()) {
      for (uint32_t& id : ids) {
        const auto it = fresh.find(id);
        id = it == fresh.end() ? 0 : it->second;
      }
    }
  }
}
