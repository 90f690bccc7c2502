#pragma once
// The score ('scor'): the root of a score document's model.

#include <cstdint>
#include <memory>
#include <vector>

#include "score/model/ScoreObject.h"

class CPart;
class CVarentolio4Doc;

class CScore : public CScoreObject {
 public:
  CScore();
  ~CScore() override;

  CVarentolio4Doc* GetDocument() const { return m_document; }
  void SetDocument(CVarentolio4Doc* document) { m_document = document; }

  // Appends the part; the score owns it from then on.
  void AddPart(std::unique_ptr<CPart> part);
  CPart* FindPartById(uint32_t id) const;

 private:
  CVarentolio4Doc* m_document = nullptr;
  std::vector<std::unique_ptr<CPart>> m_parts;
};
