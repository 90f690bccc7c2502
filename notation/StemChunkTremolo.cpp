// A chord's side of the two-chord tremolo it belongs to.

#include "notation/LongTremoloChunkData.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// Eighths and shorter alternate only when neither chord is beamed.
constexpr int32_t kFirstFlaggedCode = 5;

}  // namespace

CDurationChunk* CStemChunk::GetTremoloPartner() const { return m_tremolo ? m_tremolo->GetPartner(this) : nullptr; }

bool CStemChunk::IsTremoloStart() const { return m_tremolo && m_tremolo->GetFirstChord() == this; }

CStemChunk* CStemChunk::FindTremoloCandidate() const {
  const CVerticalEventChunk* column = GetColumn();
  const CMeasure* measure = GetMeasure();
  if (GetTag() != tags::kStem || !column || !measure) return nullptr;
  // The time column before this one, across the barline too: a tremolo may
  // run from the last chord of a bar to the first of the next.
  auto* previous = DynCast<CVerticalEventChunk>(measure->FindPrevChunk(column, tags::kVertical));
  if (!previous) {
    const CMeasure* before = measure->GetPrevMeasureInStaff();
    previous = before ? DynCast<CVerticalEventChunk>(before->FindLastChunk(tags::kVertical)) : nullptr;
  }
  const int32_t voice = GetVoice();
  if (!previous || voice < 0 || voice >= CVerticalEventChunk::kVoiceCount) return nullptr;
  CDurationChunk* chunk = previous->GetVoiceChunk(voice);
  if (!chunk || chunk->GetTag() != tags::kStem) return nullptr;
  auto* chord = static_cast<CStemChunk*>(chunk);
  if (IsGrace() || chord->IsGrace() || HasTremolo() || chord->HasTremolo()) return nullptr;
  if (chord->GetDurationCode() != GetDurationCode() || chord->GetDots() != GetDots()) return nullptr;
  if (GetDurationCode() >= kFirstFlaggedCode && (GetBeam() || chord->GetBeam())) return nullptr;
  return chord;
}
