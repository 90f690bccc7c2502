#pragma once
// The converter of score files older than version 512: it turns everything
// after the header into the objects and part ids that the record reader
// gives for a current file. Until it reads the old layout it takes no file,
// so such files are refused whole.

#include <cstdint>
#include <vector>

#include "score/model/ScoreObject.h"

class CScore;
class CZidReader;

class CZidOldConverter {
 public:
  CZidOldConverter(CZidReader& reader, CScore& score, CScoreObjectList& objects, std::vector<uint32_t>& partIds)
      : m_reader(reader), m_score(score), m_objects(objects), m_partIds(partIds) {}

  // False when the file cannot be converted; nothing is added then.
  bool Run();

 private:
  CZidReader& m_reader;
  CScore& m_score;
  CScoreObjectList& m_objects;
  std::vector<uint32_t>& m_partIds;
};

// The chords of a converted file sort and lay out their note heads.
void FinishConvertedStems(const CScoreObjectList& objects);
