/*
 * Implements the marker that stands in a measure at one end of a span. Marker and span point at
 * each other, but the span's AttachEnd and DetachEnd do the linking, and the marker asks for it
 * when its reference is resolved or when it enters a measure. Voice, deletion and copy mark are
 * shared through that link; without it the marker acts alone and keeps the span's stored id.
 */
#include "notation/LongChunkEnd.h"

#include <algorithm>

#include "notation/LongChunkData.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kEndKindMask = 0xFFFFFF00u;

// Ignores the last character, so the prefix "slu-" matches the tags 'slu[' and 'slu]'.
bool HasKind(uint32_t tag, const char (&prefix)[5]) { return (tag & kEndKindMask) == (MakeTag(prefix) & kEndKindMask); }

}  // namespace

// The bracket is tested apart because HasKind ignores it: 'slu-' itself is a span's tag and is
// refused.
bool CLongChunkEnd::IsMarkerTag(uint32_t tag) {
  static const char kKinds[][5] = {"acc-", "al8-", "cre-", "dyn-", "oss-", "slu-", "tri-", "tup-"};
  const char last = static_cast<char>(tag & 0xFF);
  if (last != '[' && last != ']') return false;
  return std::any_of(std::begin(kKinds), std::end(kKinds), [tag](const char(&k)[5]) { return HasKind(tag, k); });
}

bool CLongChunkEnd::AppliesVoiceTest() const {
  static const char kVoiced[][5] = {"al8-", "cre-", "dyn-", "slu-", "tup-"};
  return std::any_of(std::begin(kVoiced), std::end(kVoiced), [this](const char(&k)[5]) { return HasKind(GetTag(), k); });
}

CLongChunkEnd::~CLongChunkEnd() {
  if (m_span) m_span->DetachEnd(this);
}

bool CLongChunkEnd::IsStartOfSpan() const { return m_span && m_span->GetStartMarker() == this; }

bool CLongChunkEnd::IsEndOfSpan() const { return m_span && m_span->GetEndMarker() == this; }

bool CLongChunkEnd::Attach(CMeasure* measure) {
  if (!CMeasureChunk::Attach(measure)) return false;
  // A marker brought back by an undo finds its span again.
  if (!m_span && GetStoredSpanId() != 0 && measure->GetStaff()) {
    // AttachEnd sets m_span through SetSpanLink, and leaves it null when the span's kind does not
    // link markers; hence the second test before rebuilding.
    if (CLongChunkData* span = measure->GetStaff()->FindSpanById(GetStoredSpanId())) span->AttachEnd(this);
    if (m_span) m_span->RebuildSegments();
  }
  return true;
}

int32_t CLongChunkEnd::GetVoice() const { return m_span ? m_span->GetVoice() : -1; }

bool CLongChunkEnd::Delete(CEditTransaction& transaction, int32_t flag) {
  // A marker its span does not know goes alone.
  if (!m_span) return CMeasureChunk::Delete(transaction, flag);
  // The span's deletion can take this marker along, so nothing of it is used after the call.
  return m_span->DeleteUndoable(transaction, flag);
}

// Marking the start marker marks the span, which marks the end marker; that one finds the span
// already marked, and the chain stops.
void CLongChunkEnd::SetCopyMark(bool value) {
  CMeasureChunk::SetCopyMark(value);
  if (m_span && m_span->IsCopyMarked() != value) m_span->SetCopyMark(value);
}

void CLongChunkEnd::ResolveReference(CScoreObject* object) {
  if (object->GetId() == GetStoredSpanId()) {
    if (auto* span = dynamic_cast<CLongChunkData*>(object)) {
      span->AttachEnd(this);
      return;
    }
  }
  CMeasureChunk::ResolveReference(object);
}

// Sets or clears the mark, and the span follows. A voice of -1 must itself be listed to match, and
// a null list clears the mark.
void CLongChunkEnd::MarkForVoices(const int32_t* voices, int32_t count) {
  const int32_t voice = GetVoice();
  SetCopyMark(voices && std::find(voices, voices + count, voice) != voices + count);
}

void CLongChunkEnd::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                       std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

// The base lays out its own lists first; the span id has a list of its own after that.
void CLongChunkEnd::PrepareReferences() {
  CMeasureChunk::PrepareReferences();
  StoredList(kSpanList).assign(1, 0);
}

void CLongChunkEnd::SetStoredSpanId(uint32_t id) {
  if (StoredReferences().size() <= kSpanList) PrepareReferences();
  StoredList(kSpanList).assign(1, id);
}

// The span id follows the base fields and m_unread comes last; WritePayload keeps the same order.
void CLongChunkEnd::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureChunk::ReadPayload(reader, context);
  StoredList(kSpanList).assign(1, reader.ReadU32());
  m_unread.Read(reader);
}

void CLongChunkEnd::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureChunk::WritePayload(writer, copyMarkedOnly);
  // An unlinked marker writes back the id it holds, so the tie survives saving.
  writer.WriteU32(m_span ? m_span->GetId() : GetStoredSpanId());
  m_unread.Write(writer);
}
