#pragma once
// A score document whose user folders are scratch folders, and helpers for
// building score records of any file version.

#include <memory>
#include <set>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "notation/BarlineChunk.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "support/ScratchUserFolders.h"

// Application options for the life of a test.
class AppOptions {
 public:
  explicit AppOptions(std::initializer_list<std::pair<int, int>> options) {
    m_owner.CreatePropertySet(false);
    for (auto [id, value] : options) m_owner.DeclareInt(id, false, value);
    m_before = SetAppSettings(&m_owner);
  }
  AppOptions(const AppOptions&) = delete;
  AppOptions& operator=(const AppOptions&) = delete;
  ~AppOptions() { SetAppSettings(m_before); }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

struct ScoreDocument {
  ScoreDocument() {
    doc.SetScore(std::make_unique<CScore>());
    score = doc.GetScore();
  }
  // A part with a one-by-one grid, appended to the score.
  CPart* AddPart(const std::string& name = {}) {
    auto part = std::make_unique<CPart>(doc.NewObjectId());
    part->CreateDefaultGrid(score);
    part->SetNameDirect(name);
    CPart* added = part.get();
    score->AddPart(std::move(part));
    return added;
  }

  ScratchUserFolders folders;
  AppOptions options{{50, 0}, {51, 0}};
  CVarentolio4Doc doc;
  CScore* score = nullptr;
};

// Every id the part and its grid hold.
inline std::multiset<uint32_t> IdsOf(const CPart& part) {
  std::multiset<uint32_t> ids{part.GetId()};
  const CSystemManager* grid = part.GetGrid();
  if (!grid) return ids;
  for (int i = 0; i < grid->GetStaffCount(); ++i) ids.insert(grid->GetStaff(i)->GetId());
  for (int i = 0; i < grid->GetSystemCount(); ++i) {
    const CSystem* system = grid->GetSystem(i);
    ids.insert(system->GetId());
    for (int m = 0; m < system->GetMeasureCount(); ++m) ids.insert(system->GetMeasure(m)->GetId());
    if (i == 0) ids.insert(system->GetLeftBarline()->GetId());
    ids.insert(system->GetRightBarline()->GetId());
  }
  return ids;
}

// A text field in the form of the given file version.
inline void WriteTextAs(CZidWriter& w, const std::string& text, int version) {
  if (version >= 583) {
    w.WriteStdString(text, 3);
    return;
  }
  w.WriteU16(static_cast<uint16_t>(text.size()));
  w.WriteBytes(text.data(), text.size());
}
