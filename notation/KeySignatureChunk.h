#pragma once
// A key signature ('kysg'): not a measure chunk, but shared by the run of
// measures of one staff that it governs; the first measure of its list owns
// it.

#include <vector>

#include "notation/UnreadPayload.h"
#include "score/chunks/Chunk.h"
#include "score/model/Tags.h"

class CMeasure;

class CKeySignatureChunk : public CChunk {
 public:
  explicit CKeySignatureChunk(uint32_t id) : CChunk(tags::kKeySignature, id) {}
  // The measures that still use it forget it.
  ~CKeySignatureChunk() override;

  // In bar-column order; the measure's link is set.
  void AddMeasure(CMeasure* measure);
  // At the end of the list, as while a file is resolved.
  void AppendMeasure(CMeasure* measure);
  // Clears the measure's link. A key signature left without measures adds
  // itself to the removed list (when given) and deletes itself.
  void RemoveMeasure(CMeasure* measure, CScoreObjectList* removed);
  const std::vector<CMeasure*>& GetMeasures() const { return m_measures; }
  bool IsOwnedBy(const CMeasure* measure) const { return !m_measures.empty() && m_measures.front() == measure; }

  void ReadPayload(CZidReader& reader) override;
  void WritePayload(CZidWriter& writer, bool copyMarkedOnly) const override;

 private:
  std::vector<CMeasure*> m_measures;
  TUnreadPayload m_unread;
};
