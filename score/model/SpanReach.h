#pragma once
// Which spans of a staff may hold a time column of a given bar, without a
// walk over every span: a span whose markers lie at most a couple of bars
// apart is found from its start marker in the bars just before, the few
// others are kept in a list, and spans without markers are never found. What is found is a superset; the caller tests
// each span itself.

#include <cstdint>
#include <unordered_set>
#include <vector>

class CLongChunkData;
class CStaff;

class TSpanReach {
 public:
  // The span's markers, or the measure they lie in, changed: it is judged
  // again at the next question.
  void Touch(CLongChunkData* span);
  // The staff's bars moved: every span is judged again.
  void TouchAll();
  void Forget(const CLongChunkData* span);
  // The staff's spans that may hold a column of its bar at the index.
  std::vector<CLongChunkData*> SpansThatMayHold(const CStaff& staff, int32_t index);

 private:
  void Judge(const CStaff& staff, CLongChunkData* span);

  std::unordered_set<CLongChunkData*> m_touched;
  std::unordered_set<CLongChunkData*> m_far;
  bool m_all = true;
};
