// Chords: heads, their order and layout, the stem and the octave lines.

#include "notation/StemChunk.h"

#include "notation/ChordLayoutQueue.h"
#include "notation/LongTremoloChunkData.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "editing/undo/Change.h"
#include "editing/undo/NoteOperations.h"
#include "editing/undo/OperationSupport.h"
#include "midi/MidiBuilder.h"
#include "notation/All8ChunkData.h"
#include "notation/BeamChunkData.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/DynamicsChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/TrillChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

constexpr int32_t kHalfNote = 3;
constexpr int32_t kEighthNote = 5;

int32_t WithoutStaffBits(int32_t position) { return position & ~CNoteChunk::kStaffBits; }

}  // namespace

CStemChunk::CStemChunk(uint32_t tag, uint32_t id, int32_t durationCode, int32_t dots)
    : CDurationChunk(tag, id, durationCode, dots), m_stemLength(durationCode >= kHalfNote ? kDefaultStemLength : 0) {}

// The chord owns its heads and deletes them last. It leaves the layout queue first, so that no
// waiting layout reaches a chord that is half gone.
CStemChunk::~CStemChunk() {
  ForgetChordLayout(this);
  // The groups go while they can still reach the chord.
  RemoveAllArticulationGroups();
  for (CAll8ChunkData* line : m_octaveLines) line->UnregisterChord(this);
  m_octaveLines.clear();
  if (m_tremolo) m_tremolo->RemoveChord(this);
  std::vector<CDynamicsChunkData*> spans;
  // Swapped out before the walk, so a span that calls back into RemoveDynamicsSpan finds nothing
  // to erase and cannot disturb the loop.
  spans.swap(m_dynamicsSpans);
  for (CDynamicsChunkData* span : spans) span->RemoveChord(this);
  std::vector<CTrillChunkData*> trills;
  trills.swap(m_trillLines);
  for (CTrillChunkData* trill : trills) trill->RemoveChord(this);
  // Each head's destructor lets its ties go; the list is cleared first so no
  // head finds its way back here.
  THeadList heads;
  heads.swap(m_heads);
  for (CNoteChunk* head : heads) {
    head->SetStem(nullptr);
    delete head;
  }
}

// ---- heads ----

CNoteChunk* CStemChunk::GetNextHead(const CNoteChunk* head) const {
  auto it = std::find(m_heads.begin(), m_heads.end(), head);
  if (it == m_heads.end() || ++it == m_heads.end()) return nullptr;
  return *it;
}

CNoteChunk* CStemChunk::HeadAt(int32_t index) const {
  if (index < 0 || index >= GetHeadCount()) return nullptr;
  return m_heads[static_cast<size_t>(index)];
}

int32_t CStemChunk::IndexOfHead(const CNoteBaseChunk* head) const {
  auto it = std::find(m_heads.begin(), m_heads.end(), head);
  return it == m_heads.end() ? -1 : static_cast<int32_t>(it - m_heads.begin());
}

CNoteChunk* CStemChunk::FindNoteAtPosition(int32_t position) const {
  auto it = std::find_if(m_heads.begin(), m_heads.end(),
                         [position](const CNoteChunk* h) { return h->GetPosition() == position; });
  return it == m_heads.end() ? nullptr : *it;
}

// Joins in two passes: a head linked elsewhere goes through MoveToStem, which calls this again
// with the link set, and that call lists it. A head already listed is only sorted and laid out
// again, without a second twin.
bool CStemChunk::AddHead(CNoteBaseChunk* base) {
  auto* head = DynCast<CNoteChunk>(base);
  if (!head) return false;
  // Moving the head here calls back with the link set.
  if (head->GetStem() != this) return head->MoveToStem(this);
  const bool added = IndexOfHead(head) < 0;
  if (added) m_heads.push_back(head);
  SortHeads();
  LayoutNoteHeads();
  if (added) AddHeadTwin(head);
  return true;
}

// Takes the head out of the list without deleting it here. After the last one the bottom and top
// codes keep their former values, because SortHeads leaves them alone for an empty chord.
void CStemChunk::RemoveHead(CNoteBaseChunk* head) {
  if (!head || head->GetTag() != tags::kNote) return;
  auto it = std::find(m_heads.begin(), m_heads.end(), head);
  if (it == m_heads.end()) return;
  m_heads.erase(it);
  SortHeads();
  LayoutNoteHeads();
  SilenceRemovedHead(head);
}

CNoteChunk* CStemChunk::NewHead(uint32_t id) {
  // Joining the chord, the head sounds at once when the measure has a MIDI
  // twin.
  return AttachHead(std::make_unique<CNoteChunk>(id, 0, 0));
}

CNoteBaseChunk* CStemChunk::CreateHead(uint32_t id) { return NewHead(id); }

std::vector<CNoteBaseChunk*> CStemChunk::GetSoundingHeads() const { return {m_heads.begin(), m_heads.end()}; }

// ---- layout ----

void CStemChunk::SortHeads() {
  // Stable, so heads at one position keep their order. The side layout, the bottom and top codes
  // and GetNextHead rely on the list running upwards.
  std::stable_sort(m_heads.begin(), m_heads.end(),
                   [](const CNoteChunk* a, const CNoteChunk* b) { return a->GetPosition() < b->GetPosition(); });
  if (m_heads.empty()) return;
  m_bottomCode = m_heads.front()->GetPosition();
  m_topCode = m_heads.back()->GetPosition();
}

// The index into the arrays of highest and lowest heads: 0 for the staff above, 1 for the chord's
// own, 2 for the staff below.
size_t CStemChunk::StaffSlot(int32_t position) {
  if (position & CNoteChunk::kStaffAbove) return 0;
  if (position & CNoteChunk::kStaffBelow) return 2;
  return 1;
}

// While layouts are deferred the chord is only marked and its columns are out of date; the getters
// below therefore call LayOutMarkedChords before they read them.
void CStemChunk::LayoutNoteHeads() {
  if (!MarkChordLayoutIfDeferred(this)) LayoutNoteHeadsNow();
}

// Stem up, heads at 10, 11 and 12: 10 goes left, 11 is a second away and goes right, 12 follows a
// displaced head and goes left again. Stem down, the walk starts at 12, which goes right, then 11
// goes left and 10 right.
void CStemChunk::LayoutNoteHeadsNow() {
  CountChordLayout();
  m_hasDisplacedHeads = 0;
  m_leftHigh.fill(0);
  m_rightHigh.fill(0);
  // kNoLow marks a slot without heads, which is how the two tests for heads in a column tell. A
  // high of 0 does not show it.
  m_leftLow.fill(kNoLow);
  m_rightLow.fill(kNoLow);
  const bool down = IsStemDown();
  // Heads a second apart alternate sides, starting from the end the stem
  // grows from.
  int32_t previous = 0;
  bool displacedLast = false;
  auto place = [&](CNoteChunk* head) {
    const int32_t code = head->GetPosition();
    bool normal = std::abs(static_cast<int64_t>(code) - previous) > 1 || displacedLast;
    displacedLast = !normal;
    if (!normal) m_hasDisplacedHeads = 1;
    const bool left = normal != down;
    head->SetLeftColumn(left);
    const size_t slot = StaffSlot(code);
    const int32_t p = WithoutStaffBits(code);
    auto& high = left ? m_leftHigh : m_rightHigh;
    auto& low = left ? m_leftLow : m_rightLow;
    high[slot] = std::max(high[slot], p);
    low[slot] = std::min(low[slot], p);
    previous = code;
  };
  if (down) {
    std::for_each(m_heads.rbegin(), m_heads.rend(), place);
  } else {
    std::for_each(m_heads.begin(), m_heads.end(), place);
  }
  if (CVerticalEventChunk* column = GetColumn()) column->UpdateLayout();
}

void CStemChunk::HeadsChanged() {
  SortHeads();
  LayoutNoteHeads();
  Relayout();
}

void CStemChunk::Relayout() {
  if (CVerticalEventChunk* column = GetColumn()) column->Relayout();
}

bool CStemChunk::HasDisplacedHeads() const {
  LayOutMarkedChords();
  return m_hasDisplacedHeads != 0;
}

// The argument must be a slot as StaffSlot numbers them, 0 to 2; the same holds for the three
// getters that follow.
int32_t CStemChunk::GetLeftHigh(int staff) const {
  LayOutMarkedChords();
  return m_leftHigh[static_cast<size_t>(staff)];
}

int32_t CStemChunk::GetLeftLow(int staff) const {
  LayOutMarkedChords();
  return m_leftLow[static_cast<size_t>(staff)];
}

int32_t CStemChunk::GetRightHigh(int staff) const {
  LayOutMarkedChords();
  return m_rightHigh[static_cast<size_t>(staff)];
}

int32_t CStemChunk::GetRightLow(int staff) const {
  LayOutMarkedChords();
  return m_rightLow[static_cast<size_t>(staff)];
}

bool CStemChunk::LeftColumnHasHeads() const {
  LayOutMarkedChords();
  return std::any_of(m_leftLow.begin(), m_leftLow.end(), [](int32_t low) { return low != kNoLow; });
}

bool CStemChunk::RightColumnHasHeads() const {
  LayOutMarkedChords();
  return std::any_of(m_rightLow.begin(), m_rightLow.end(), [](int32_t low) { return low != kNoLow; });
}

// At a line distance of 200 a full head is 225 wide. Seven tenths of that is 157 for a grace head,
// and the 144 returned lies just inside it.
int32_t CStemChunk::GetHeadWidth() const {
  const CMeasure* measure = GetColumn() ? GetColumn()->GetMeasure() : nullptr;
  const int32_t spacing = measure ? measure->GetLayoutLineDistance() : CMeasure::kDefaultLineDistance;
  // A grace head is drawn at seven tenths of a full head's size: its stem,
  // dots and beam stand just inside its own edge.
  return IsGrace() ? spacing * 18 / 25 : spacing * 9 / 8;
}

// The stem stands one head width in when the left column has heads, otherwise at the column's x.
// The shift counts in quarters of a width: x 1000, width 200, heads on the left and a shift of 2
// give 1000 + 200 + 100 = 1300. A negative width asks for the chord's own.
int32_t CStemChunk::GetStemX(int32_t width) const {
  const int32_t w = width < 0 ? GetHeadWidth() : width;
  const int32_t x = GetColumn() ? GetColumn()->GetX() : 0;
  return x + (LeftColumnHasHeads() ? w : 0) + w * GetHorizontalShift() / 4;
}

// Counted in quarters of a head width. An eighth with heads on the left only and no shift gives 4
// + 4 = 8, the second 4 being room for the flag.
int32_t CStemChunk::GetRightReach() const {
  int32_t reach = GetHorizontalShift() + (LeftColumnHasHeads() ? 4 : 0);
  if (RightColumnHasHeads() || GetDurationCode() >= kEighthNote) reach += 4;
  return reach;
}

int32_t CStemChunk::GetAccidentalReach() const {
  int32_t reach = 0;
  for (const CNoteChunk* head : m_heads) {
    if (head->GetAccidental() == 0) continue;
    int32_t above = 0;
    int32_t below = 0;
    int32_t width = 0;
    head->GetAccidentalExtent(above, below, width);
    reach = std::max(reach, width - head->GetAccidentalOffset());
  }
  return reach;
}

// ---- the stem ----

void CStemChunk::SetStemLength(int32_t length) {
  m_stemLength = length;
  // The beam's length for the stem holds until the stem's own changes; the
  // beam's next layout gives it again.
  m_beamStemLength = kNoBeamStemLength;
  // A new sign turns the stem over and with it the sides of the heads. This must follow the reset
  // above, as IsStemDown would otherwise still go by the beam's length.
  LayoutNoteHeads();
}

int32_t CStemChunk::GetStemLength() const { return GetDurationCode() < kHalfNote ? 0 : m_stemLength; }

// The beam's length counts while the chord is in a beam that has set one; once out of the beam,
// the stem's own counts again.
int32_t CStemChunk::GetEffectiveStemLength() const {
  if (GetDurationCode() <= kWholeNote) return 0;
  if (GetBeam() && m_beamStemLength != kNoBeamStemLength) return m_beamStemLength;
  return m_stemLength;
}

// The end is a height, not a length, so the height of the head nearest to it is taken off: the
// bottom head for a stem down, the top head for a stem up.
void CStemChunk::SetBeamStemEnd(int32_t end) {
  const bool down = IsStemDown();
  int32_t length = end - (down ? m_bottomCode : m_topCode) * kStepUnits;
  // A stem that meets the beam from the other side reaches to its far
  // line.
  const CBeamChunkData* beam = GetBeam();
  if (beam && beam->IsFirstStemDown() != down) {
    const int32_t code = GetDurationCode();
    // Applied in the stem's own direction: code 5 lengthens it by 187, code 6 by 2 * 375 - 188 =
    // 562, and a code below 5 shortens it by 188. Grace notes take half, 281 for code 6.
    int32_t correction = (code < kEighthNote ? 0 : code - 4) * 375 - 188;
    if (IsGrace()) correction /= 2;
    length += down ? -correction : correction;
  }
  m_beamStemLength = length;
  LayoutNoteHeads();
}

// A chord without a stem counts as down, and so does a length of 0; its heads are then laid out
// from the top.
bool CStemChunk::IsStemDown() const {
  if (GetDurationCode() <= kWholeNote) return true;
  return GetEffectiveStemLength() < 1;
}

// Takes the stem's own length, not the beam's; RegisterHandles asks only for chords without a
// beam, where both are the same.
int32_t CStemChunk::GetStemEnd() const {
  return GetStemLength() + (IsStemDown() ? m_bottomCode : m_topCode) * kStepUnits;
}

// The flag picks which length counts, not whether one does: true takes the stem's own, false the
// effective one, which in a beam is the beam's. A stem down leaves the top head as the limit.
int32_t CStemChunk::GetTopExtent(bool withStem) const {
  const int32_t top = m_topCode * kStepUnits;
  if (withStem) return GetStemLength() > 0 ? GetStemLength() + top : top;
  if (!IsStemDown() && GetDurationCode() >= kHalfNote) return GetEffectiveStemLength() + top;
  return top;
}

int32_t CStemChunk::GetBottomExtent(bool withStem) const {
  const int32_t bottom = m_bottomCode * kStepUnits;
  if (withStem) return GetStemLength() < 1 ? GetStemLength() + bottom : bottom;
  if (IsStemDown()) return GetEffectiveStemLength() + bottom;
  return bottom;
}

// The strip the flags take, measured from the stem's end back towards the heads. Codes 5 and 6
// both give 1536 through the integer division, 7 and 8 one step more. Without flags both limits
// are 0.
void CStemChunk::GetFlagZone(int32_t& upper, int32_t& lower) const {
  const int32_t code = GetDurationCode();
  if (code < kEighthNote) {
    upper = 0;
    lower = 0;
    return;
  }
  const int32_t flag = (code - kEighthNote) / 2 * kStepUnits + 1536;
  const bool down = IsStemDown();
  upper = down ? GetBottomExtent(false) + flag : GetTopExtent(false);
  lower = down ? GetBottomExtent(false) : GetTopExtent(false) - flag;
}

void CStemChunk::ChangeStemLength(CEditTransaction& transaction, int32_t length) {
  // The step names this chord in its column, so it applies.
  Change<COpStemHeight>(transaction, this, length);
}

// Dragging to 3000 below the bottom head gives a length of -3000, a stem down; 3000 above the top
// head gives a stem up. A height between the heads changes nothing.
void CStemChunk::DragStemEnd(CEditTransaction& transaction, int32_t p) {
  const int32_t bottom = m_bottomCode * kStepUnits;
  const int32_t top = m_topCode * kStepUnits;
  if (p < bottom) {
    ChangeStemLength(transaction, p - bottom);
  } else if (p > top) {
    ChangeStemLength(transaction, p - top);
  }
}

void CStemChunk::FlipStem(CEditTransaction& transaction, bool force) {
  (void)force;
  ChangeStemLength(transaction, -m_stemLength);
}

// A chord that had no stem has length 0 and gets the default on becoming a half note or shorter; a
// length already set is kept.
void CStemChunk::UpdateStem(CEditTransaction& transaction) {
  if (GetDurationCode() >= kHalfNote && m_stemLength == 0) ChangeStemLength(transaction, kDefaultStemLength);
  HeadsChanged();
}

void CStemChunk::CreateNudgeHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                    const TDisplayItem* selected) {
  RegisterHandles(pool, newIndices, selected);
}

void CStemChunk::RegisterHandles(TNudgeHandlePool& pool, std::vector<int32_t>& newIndices,
                                 const TDisplayItem* selected) {
  if (GetDurationCode() < kHalfNote || GetBeam()) return;
  TakeNudgeHandle(pool, newIndices, kStemHandle, kStemHandle, GetStemEnd(), selected);
}

void CStemChunk::Drag(TNudgeHandle& handle, int32_t x, int32_t value, CEditTransaction& transaction) {
  (void)x;
  if (handle.key == kStemHandle) DragStemEnd(transaction, value);
}

// ---- octave lines ----

void CStemChunk::AddOctaveLine(CAll8ChunkData* line) {
  // The list takes the line before the line is told, so a call back from it ends at this test. The
  // dynamics spans and trills below are linked the same way.
  if (!line || std::find(m_octaveLines.begin(), m_octaveLines.end(), line) != m_octaveLines.end()) return;
  m_octaveLines.push_back(line);
  line->RegisterChord(this);
}

void CStemChunk::RemoveOctaveLine(CAll8ChunkData* line) {
  auto it = std::find(m_octaveLines.begin(), m_octaveLines.end(), line);
  if (it == m_octaveLines.end()) return;
  m_octaveLines.erase(it);
  line->UnregisterChord(this);
}

void CStemChunk::AddDynamicsSpan(CDynamicsChunkData* span) {
  if (!span || std::find(m_dynamicsSpans.begin(), m_dynamicsSpans.end(), span) != m_dynamicsSpans.end()) return;
  m_dynamicsSpans.push_back(span);
  span->AddChord(this);
}

void CStemChunk::RemoveDynamicsSpan(CDynamicsChunkData* span) {
  auto it = std::find(m_dynamicsSpans.begin(), m_dynamicsSpans.end(), span);
  if (it == m_dynamicsSpans.end()) return;
  m_dynamicsSpans.erase(it);
  span->RemoveChord(this);
}

void CStemChunk::AddTrill(CTrillChunkData* trill) {
  if (!trill || std::find(m_trillLines.begin(), m_trillLines.end(), trill) != m_trillLines.end()) return;
  m_trillLines.push_back(trill);
  trill->AddChord(this);
}

CTrillChunkData* CStemChunk::GetTrill(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < m_trillLines.size() ? m_trillLines[static_cast<size_t>(index)]
                                                                        : nullptr;
}

void CStemChunk::RemoveTrill(CTrillChunkData* trill) {
  auto it = std::find(m_trillLines.begin(), m_trillLines.end(), trill);
  if (it == m_trillLines.end()) return;
  m_trillLines.erase(it);
  trill->RemoveChord(this);
}

// Lines over the same chord add up, and opposite shifts cancel.
int32_t CStemChunk::GetOctaveShift() const {
  int32_t shift = 0;
  for (const CAll8ChunkData* line : m_octaveLines) shift += line->GetOctaveShift();
  return shift;
}

// ---- page image ----

int32_t CStemChunk::GetImageLeft() const {
  // This start value comes back when no head has a rectangle, where GetImageRight and
  // GetImageBottom give 0, so the four make a box only if some head has one.
  int32_t value = kNoLow;
  for (const CNoteChunk* head : m_heads) {
    if (head->GetImageRect().HasRect()) value = std::min(value, head->GetImageRect().left);
  }
  return value;
}

int32_t CStemChunk::GetImageRight() const {
  int32_t value = 0;
  for (const CNoteChunk* head : m_heads) {
    if (head->GetImageRect().HasRect()) value = std::max(value, head->GetImageRect().right);
  }
  return value;
}

int32_t CStemChunk::GetImageTop() const {
  int32_t value = kNoLow;
  for (const CNoteChunk* head : m_heads) {
    if (head->GetImageRect().HasRect()) value = std::min(value, head->GetImageRect().top);
  }
  return value;
}

int32_t CStemChunk::GetImageBottom() const {
  int32_t value = 0;
  for (const CNoteChunk* head : m_heads) {
    if (head->GetImageRect().HasRect()) value = std::max(value, head->GetImageRect().bottom);
  }
  return value;
}

// ---- selection, collection, records ----

void CStemChunk::Select() {
  CDurationChunk::Select();
  for (CNoteChunk* head : m_heads) head->Select();
}

void CStemChunk::Deselect() {
  CDurationChunk::Deselect();
  for (CNoteChunk* head : m_heads) head->Deselect();
}

void CStemChunk::Mark() {
  CDurationChunk::Mark();
  for (CNoteChunk* head : m_heads) head->Mark();
}

void CStemChunk::Unmark() {
  CDurationChunk::Unmark();
  for (CNoteChunk* head : m_heads) head->Unmark();
}

// Heads come before their chord, so a walk in list order meets the parts first.
void CStemChunk::Collect(CScoreObjectList& list) {
  for (CNoteChunk* head : m_heads) list.push_back(head);
  list.push_back(this);
}

CChunk* CStemChunk::FindChildById(uint32_t id) const {
  auto it = std::find_if(m_heads.begin(), m_heads.end(), [id](const CNoteChunk* h) { return h->GetId() == id; });
  return it == m_heads.end() ? nullptr : *it;
}

// Hands the flag on to each head, from the lowest up; the chord's own record is not written here.
void CStemChunk::SaveDependents(CZidWriter& writer, bool copyMarkedOnly) const {
  for (const CNoteChunk* head : m_heads) head->SaveRecord(writer, copyMarkedOnly);
}
