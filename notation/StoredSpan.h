#pragma once
// A span whose own kind is not built yet (slurs, beams, tuplets, hairpins,
// crescendo and tempo-change lines, trills, pedal lines, two-chord
// tremolos): it reads the span part of its record and keeps the
// rest as read, so that its staff keeps it through a load, a save and a
// clone. The ids it holds (markers; the chords of a beam or a tremolo) stay
// stored references, so they follow their objects when these take fresh ids.

#include <cstdint>
#include <vector>

#include "notation/LongChunkData.h"
#include "score/file/UnreadPayload.h"

class CStoredSpan : public CLongChunkData {
 public:
  CStoredSpan(uint32_t tag, uint32_t id) : CLongChunkData(tag, id) {}

  // True for the span tags whose records such a span stands for.
  static bool IsStoredTag(uint32_t tag);

  // The chord ids a beam or a tremolo links.
  const std::vector<uint32_t>& GetStoredLinkIds() const;
  void SetStoredLinkIds(std::vector<uint32_t> ids);
  const std::vector<uint8_t>& GetTail() const { return m_tail.GetBytes(); }
  // The payload after the span part and the linked ids, for spans made in
  // memory.
  void SetTail(std::vector<uint8_t> bytes) { m_tail.SetBytes(std::move(bytes)); }

  bool DeleteUndoable(CEditTransaction* transaction, int32_t flag) override;
  bool ComesBackFromPayload() const override { return true; }
  void ReadPayload(CZidReader& reader, TZidLoadContext& context) override;
  void WritePayload(CZidWriter& writer) const override;

 private:
  TUnreadPayload m_tail;
};
