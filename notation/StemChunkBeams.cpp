// A chord beamed by the palette's beam tools: it joins the beam of the chord
// next to it in its voice, or a beam begins at it.

#include "notation/BeamChunkData.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Tags.h"

namespace {

// Eighths and shorter carry beams: a quarter next to a new beam stays out.
constexpr int32_t kFirstBeamedCode = 5;

// The chunk in the chord's voice in the time column before (after) it with
// one, in its bar or in the bar next to it: a beam crosses one barline, never
// an empty bar.
CDurationChunk* NeighbourInVoice(const CStemChunk& chord, bool after) {
  CMeasure* measure = chord.GetMeasure();
  const int32_t voice = chord.GetVoice();
  if (!measure) return nullptr;
  if (CDurationChunk* near = after ? measure->FindNextInVoice(&chord, voice) : measure->FindPrevInVoice(&chord, voice)) {
    return near;
  }
  CMeasure* beside = after ? measure->GetNextMeasureInStaff() : measure->GetPrevMeasureInStaff();
  if (!beside) return nullptr;
  return after ? beside->FindNextInVoice(nullptr, voice) : beside->FindPrevInVoice(nullptr, voice);
}

// The neighbour as a chord a beam may hold together with this one: a chord
// of the same kind (staff or tablature) and grace state. Null for a rest or
// none.
CStemChunk* BeamPartner(const CStemChunk& chord, bool after) {
  CDurationChunk* near = NeighbourInVoice(chord, after);
  if (!near || near->GetTag() != chord.GetTag()) return nullptr;
  auto* partner = static_cast<CStemChunk*>(near);
  return partner->IsGrace() == chord.IsGrace() ? partner : nullptr;
}

}  // namespace

CBeamChunkData* CStemChunk::JoinBeam(CEditTransaction& transaction, CBeamChunkData* beam) {
  CBeamChunkData* own = GetBeam();
  if (own && own != beam) {
    // Beamed already: the chord's whole beam joins, so that a group is
    // never cut in two by the tool.
    beam->AbsorbBeam(transaction, own);
  } else if (!own) {
    beam->AssociateChunk(transaction, this);
  }
  beam->ComputeDirection(transaction);
  return beam;
}

CBeamChunkData* CStemChunk::BeamWithNeighbours(CEditTransaction& transaction, bool before, bool after) {
  if (GetTag() != tags::kStem && GetTag() != tags::kTabStem) return nullptr;
  CStemChunk* previous = before ? BeamPartner(*this, false) : nullptr;
  CStemChunk* next = after ? BeamPartner(*this, true) : nullptr;
  CBeamChunkData* previousBeam = previous ? previous->GetBeam() : nullptr;
  CBeamChunkData* nextBeam = next ? next->GetBeam() : nullptr;
  if (previousBeam && nextBeam) {
    // Both sides beamed: the beam before merges into the one after.
    if (previousBeam != nextBeam) nextBeam->AbsorbBeam(transaction, previousBeam);
    return JoinBeam(transaction, nextBeam);
  }
  if (CBeamChunkData* either = previousBeam ? previousBeam : nextBeam) return JoinBeam(transaction, either);
  if (CBeamChunkData* own = GetBeam()) {
    // An unbeamed neighbour joins the chord's own beam.
    for (CStemChunk* partner : {previous, next}) {
      if (partner && partner->GetDurationCode() >= kFirstBeamedCode) own->AssociateChunk(transaction, partner);
    }
    own->ComputeDirection(transaction);
    return own;
  }
  CMeasure* measure = GetMeasure();
  CBeamChunkData* beam = CreateBeamSpan(transaction, measure ? measure->GetStaff() : nullptr);
  if (!beam) return nullptr;
  // A new beam holds the unbeamed eighths beside the chord too: beamed
  // alone it would be a beam of one chord that nothing draws.
  for (CStemChunk* partner : {previous, next}) {
    if (partner && partner->GetDurationCode() >= kFirstBeamedCode) beam->AssociateChunk(transaction, partner);
  }
  return JoinBeam(transaction, beam);
}

CBeamChunkData* CStemChunk::BeamWithPrevious(CEditTransaction& transaction) {
  return BeamWithNeighbours(transaction, true, false);
}

CBeamChunkData* CStemChunk::BeamWithNext(CEditTransaction& transaction) {
  return BeamWithNeighbours(transaction, false, true);
}

CBeamChunkData* CStemChunk::BeamBoth(CEditTransaction& transaction) { return BeamWithNeighbours(transaction, true, true); }
