/*
 * Carries a span's record through loading and saving, reading the base span part and holding the
 * bytes after it unchanged in m_tail.
 */
#include "notation/StoredSpan.h"

#include <algorithm>
#include <iterator>

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Tags.h"

bool CStoredSpan::IsStoredTag(uint32_t tag) {
  static const char kTags[][5] = {"oss-", "ped-"};
  return std::any_of(std::begin(kTags), std::end(kTags), [tag](const char(&t)[5]) { return MakeTag(t) == tag; });
}

const std::vector<uint32_t>& CStoredSpan::GetStoredLinkIds() const {
  static const std::vector<uint32_t> kNone;
  const auto& lists = StoredReferences();
  return lists.size() > kLinkList ? lists[kLinkList] : kNone;
}

void CStoredSpan::SetStoredLinkIds(std::vector<uint32_t> ids) {
  // Preparing only when lists are missing leaves existing references in place.
  if (StoredReferences().size() < 3) PrepareReferences();
  StoredList(kLinkList) = std::move(ids);
}

bool CStoredSpan::DeleteUndoable(CEditTransaction* transaction, int32_t flag) {
  (void)flag;
  DeleteFromStaff(transaction);
  return true;
}

void CStoredSpan::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  // The base part must come first, as in WritePayload, because the tail begins where it ends.
  CLongChunkData::ReadPayload(reader, context);
  m_tail.Read(reader);
}

void CStoredSpan::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  m_tail.Write(writer);
}
