/*
 * Keeps a column and its clef linked both ways, from SetClef to destruction.
 */
#include "score/chunks/VeBaseChunk.h"

#include "notation/ClefChunk.h"

CVeBaseChunk::~CVeBaseChunk() { SetClef(nullptr); }

void CVeBaseChunk::SetClef(CClefChunk* clef) {
  if (clef == m_clef) return;
  if (m_clef) m_clef->RemoveColumn(this);
  m_clef = clef;
  if (clef) clef->AddColumn(this);
}
