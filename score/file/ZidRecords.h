#pragma once
// The run of records that follows the score record in a file, and every
// in-memory copy: records become objects, one per record of a known tag.

#include <cstdint>
#include <memory>

#include "score/model/ScoreObject.h"

class CZidReader;
struct TZidLoadContext;

// The object a record of this tag creates, or null for tags that create none
// ('scor', run-time segment tags, unknown tags).
std::unique_ptr<CScoreObject> CreateObjectForTag(uint32_t tag, uint32_t id);

// Reads records from the reader's position to the end of its buffer and appends
// the created objects to the list. A record whose payload reads past its own
// length is skipped. False when the run of records is damaged: a length below
// the header's 10 bytes or running past the end of the buffer. The objects
// read before stay in the list.
[[nodiscard]] bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader, TZidLoadContext& context);
// The same for a run of records on its own, such as an in-memory copy: no
// record before it left anything for the records to share.
[[nodiscard]] bool ReadZidRecords(CScoreObjectList& list, CZidReader& reader);
