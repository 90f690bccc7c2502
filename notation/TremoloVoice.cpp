/*
 * Takes the voice from the tremolo partner; when the answer is false, voice stays as it was.
 */
#include "notation/TremoloVoice.h"

#include "notation/DurationChunk.h"

bool TremoloBindsVoice(const CDurationChunk& chunk, int32_t& voice) {
  if (!chunk.HasTremolo() || chunk.IsTremoloStart()) return false;
  const CDurationChunk* first = chunk.GetTremoloPartner();
  if (!first) return false;
  voice = first->GetVoice();
  return true;
}
