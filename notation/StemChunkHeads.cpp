// Chords: re-tying after edits, palette feedback, heads shared between
// voices and heads found on the page image.

#include <algorithm>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "notation/DurationCodes.h"
#include "notation/NoteAccidentals.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"

namespace {

// These bits of hitFlags say what is asked of HitTest. A question for adding is looked at before
// one for removing.
constexpr uint32_t kHitAdd = 0x10;
constexpr uint32_t kHitRemove = 0x40;
constexpr uint32_t kHitAny = 0x100;
constexpr uint32_t kHitArticulationBelow = 0x400;
constexpr uint32_t kArticulationArea = 0x200;
// The marks a chord takes from the palette.
constexpr uint32_t kArticulationTools[][2] = {
    {16434, 16446}, {16498, 16507}, {16516, 16517}, {16546, 16550}, {16561, 16561}};
// Articulation bytes of the two mordents, which take the dots' place.
constexpr size_t kMordent = 5;
constexpr size_t kInvertedMordent = 6;

bool InRange(uint32_t tool, uint32_t first, uint32_t last) { return tool >= first && tool <= last; }

// Both ends of a range count. 16446 lies in the first range and 16447 in none, and the last range
// holds 16561 alone.
bool IsArticulationTool(uint32_t tool) {
  for (const auto& range : kArticulationTools) {
    if (InRange(tool, range[0], range[1])) return true;
  }
  return false;
}

// Links the tie to the note again, undoably when the transaction records.
void Reattach(CEditTransaction& transaction, CTieChunkData* tie, CNoteChunk* note) {
  // The step names the tie and a note of the score, so it applies.
  Change<COpLongChunkAssociate>(transaction, tie, note);
}

}  // namespace

// Works in two passes. The first mends or deletes each head's incomplete ties and notes the chords
// they start from, and the second lets TieAllHeads fill in the heads still without a tie. The list
// starts with this chord, and a source chord joins it once.
void CStemChunk::RetieHeads(CEditTransaction& transaction) {
  std::vector<CStemChunk*> chords{this};
  // The walk goes over a copy of the head list, so steps that touch m_heads cannot upset it.
  for (CNoteChunk* head : THeadList(m_heads)) {
    CTieChunkData* in = head->GetTie(CNoteBaseChunk::kTieIn);
    if (in && !in->IsComplete()) {
      CNoteChunk* source = head->FindTieSource();
      // The tie keeps this note; a new start makes it whole again.
      if (source && !in->GetFirstNote()) {
        Reattach(transaction, in, source);
        if (std::find(chords.begin(), chords.end(), source->GetStem()) == chords.end()) {
          chords.push_back(source->GetStem());
        }
      } else {
        // Reached when no source is found, or when the tie still has its first note, so that a new
        // start would not complete it.
        in->DeleteUndoable(transaction, 0);
      }
    }
    CTieChunkData* out = head->GetTie(CNoteBaseChunk::kTieOut);
    if (out && !out->IsComplete()) {
      CNoteChunk* target = head->FindTieTarget();
      if (target && !out->GetSecondNote()) {
        // The target's own incoming tie goes first, otherwise the note would be the end of two
        // ties.
        if (CTieChunkData* taken = target->GetTie(CNoteBaseChunk::kTieIn)) taken->DeleteUndoable(transaction, 0);
        Reattach(transaction, out, target);
      } else {
        out->DeleteUndoable(transaction, 0);
      }
    }
  }
  for (CStemChunk* chord : chords) {
    // A chord left without outgoing ties gets none here. One that kept a single tie has its other
    // heads tied too, where they find a target.
    if (chord->HasOutgoingTie()) chord->TieAllHeads(transaction, false);
  }
}

// ---- palette feedback ----

uint32_t CStemChunk::GetGraceTool(uint32_t flags) const {
  return !(flags & kArticulationArea) && IsGrace() ? cmd::kToolGraceNote : 0;
}

uint32_t CStemChunk::GetDotsTool(uint32_t flags) const {
  if (flags & kArticulationArea) return 0;
  // A mordent in either byte hides the dots from the palette, even when the chord has dots.
  if (m_articulations.bytes[kMordent] != 0 || m_articulations.bytes[kInvertedMordent] != 0) return 0;
  if (GetDots() == 2) return cmd::kToolDoubleDot;
  return GetDots() != 0 ? cmd::kToolDot : 0;
}

// A chord of several heads, or of none, answers 0, since no single shape speaks for it.
uint32_t CStemChunk::GetHeadTool() const { return m_heads.size() == 1 ? m_heads.front()->GetHeadShapeTool() : 0; }

bool CStemChunk::HitTest(const TDisplayItem& item, uint32_t hitFlags, uint32_t toolId, uint32_t mode) const {
  (void)item, (void)mode;
  const bool dotsTool = toolId == cmd::kToolDot || toolId == cmd::kToolDoubleDot;
  // A tool matched here answers at once, even if the answer is false. An unmatched tool goes on to
  // the removal tests when both bits are set.
  if (hitFlags & kHitAdd) {
    if (InRange(toolId, cmd::kToolNotes.first, cmd::kToolCluster) || IsArticulationTool(toolId)) return true;
    if (toolId == cmd::kToolMultipleTie) return HasTieCandidate();
    if (dotsTool) return GetDots() < kMaxDots;
    if (InRange(toolId, cmd::kToolTwoChordTremolos.first, cmd::kToolTwoChordTremolos.last)) {
      return HasTremolo() || FindTremoloCandidate() != nullptr;
    }
  }
  if (hitFlags & kHitRemove) {
    if (toolId == 0 || InRange(toolId, cmd::kToolNotes.first, cmd::kToolNotes.last)) return true;
    if (toolId == cmd::kToolMultipleTie) return HasOutgoingTie();
    if (dotsTool) return GetDots() > 0;
    if (InRange(toolId, cmd::kToolTwoChordTremolos.first, cmd::kToolTwoChordTremolos.last)) return HasTremolo();
    if (TArticulations::IsArticulationTool(toolId)) return m_articulations.HasToolMark(toolId, GetFermata());
    if (IsArticulationTool(toolId)) return false;
  }
  // The question was about adding or removing and no tool matched. The general bits below count
  // only when neither was asked.
  if (hitFlags & (kHitAdd | kHitRemove)) return false;
  return (hitFlags & kHitAny) != 0 || (hitFlags & kHitArticulationBelow) != 0;
}

// ---- shared heads and the page image ----

void CStemChunk::SetHeadShapeForMatching(CEditTransaction& transaction, const CNoteChunk* model, int32_t shape) {
  // Without a model every head takes the shape. With one, a head must agree in position,
  // accidental and pitch, and the two chords in duration and dots.
  for (CNoteChunk* head : THeadList(m_heads)) {
    if (model) {
      const CStemChunk* other = model->GetStem();
      const bool same = head->GetPosition() == model->GetPosition() &&
                        head->GetAccidental() == model->GetAccidental() &&
                        head->GetMidiPitch(false) == model->GetMidiPitch(false) && other &&
                        other->GetDurationCode() == GetDurationCode() && other->GetDots() == GetDots();
      if (!same) continue;
    }
    head->ChangeParam4(transaction, shape);
  }
}

bool CStemChunk::SameHeadsAs(const CStemChunk& other) const {
  // Only chords with opposite stems can share heads.
  if (IsStemDown() == other.IsStemDown()) return false;
  // Heads are compared in pairs from the front, up to the shorter chord. With three heads against
  // two, the third is not looked at.
  const size_t count = std::min(m_heads.size(), other.m_heads.size());
  for (size_t i = 0; i < count; ++i) {
    if (!m_heads[i]->IsSameHead(*other.m_heads[i])) return false;
  }
  return true;
}

// Adds to both totals without clearing them, so a caller can run it over several chords and must
// set them to zero before the first. Heads without an image rectangle change neither total.
void CStemChunk::SumHeadImageWidths(int32_t& sum, int32_t& count) const {
  for (const CNoteChunk* head : m_heads) {
    const TPageImageRect& rect = head->GetImageRect();
    if (!rect.HasRect()) continue;
    sum += rect.right - rect.left;
    ++count;
  }
}

CNoteChunk* CStemChunk::FindNearestHead(int32_t x, int32_t y, bool right, bool pointBelow) const {
  CNoteChunk* best = nullptr;
  int64_t bestDistance = 0;
  for (CNoteChunk* head : m_heads) {
    const auto [near, distance] = head->ImageDistance(x, y, right, pointBelow);
    // The strict comparison keeps the earlier head when two are equally far. If no head is near,
    // the answer is null.
    if (near && (!best || distance < bestDistance)) {
      best = head;
      bestDistance = distance;
    }
  }
  return best;
}
