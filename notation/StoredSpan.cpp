#include "notation/StoredSpan.h"

#include <algorithm>
#include <iterator>

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kBeam = MakeTag("bea-");
constexpr uint32_t kTremolo = MakeTag("tre-");
// A tremolo names its two chords.
constexpr int kTremoloChords = 2;

}  // namespace

bool CStoredSpan::IsStoredTag(uint32_t tag) {
  static const char kTags[][5] = {"bea-", "oss-", "ped-", "tre-", "tri-", "tup-"};
  return std::any_of(std::begin(kTags), std::end(kTags), [tag](const char(&t)[5]) { return MakeTag(t) == tag; });
}

const std::vector<uint32_t>& CStoredSpan::GetStoredLinkIds() const {
  static const std::vector<uint32_t> kNone;
  const auto& lists = StoredReferences();
  return lists.size() > kLinkList ? lists[kLinkList] : kNone;
}

void CStoredSpan::SetStoredLinkIds(std::vector<uint32_t> ids) {
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kLinkList) = std::move(ids);
}

bool CStoredSpan::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  DeleteFromStaff(transaction);
  return true;
}

void CStoredSpan::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  auto& links = StoredList(kLinkList);
  if (GetTag() == kBeam) {
    reader.ReadIdVector(links);
  } else if (GetTag() == kTremolo) {
    links.assign(kTremoloChords, 0);
    for (uint32_t& id : links) id = reader.ReadU32();
  }
  m_tail.Read(reader);
}

void CStoredSpan::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  const std::vector<uint32_t>& links = GetStoredLinkIds();
  if (GetTag() == kBeam) {
    writer.WriteIdVector(links);
  } else if (GetTag() == kTremolo) {
    for (int i = 0; i < kTremoloChords; ++i) {
      writer.WriteU32(i < static_cast<int>(links.size()) ? links[static_cast<size_t>(i)] : 0);
    }
  }
  m_tail.Write(writer);
}
