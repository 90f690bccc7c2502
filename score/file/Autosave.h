#pragma once
// The document's autosave: every so many edits the document is saved into a
// recovery file of its own, which is deleted when the document closes. A
// recovery file found at start-up is what a run that ended abnormally left.

#include <cstdint>
#include <string>

#include "editing/undo/AutosaveTick.h"

class CVarentolio4Doc;

class CAutosave : public IAutosaveTick {
 public:
  // Application options: the recovery number of the last document (kept
  // between runs), the edits between two saves, and the rule (1 and 2 save).
  static constexpr int32_t kRecoveryNumberSetting = 1537;
  static constexpr int32_t kActionsOption = 118;
  static constexpr int32_t kRuleOption = 112;
  static constexpr int32_t kRecoveryNumbers = 10000;

  // Takes the recovery number after the last one and stores it back, so that
  // documents one after the other, also across runs, use different files.
  CAutosave();
  CAutosave(const CAutosave&) = delete;
  CAutosave& operator=(const CAutosave&) = delete;
  // Deletes the recovery file: the document closed normally.
  ~CAutosave() override;

  void SetDocument(CVarentolio4Doc* document) { m_document = document; }
  int32_t GetRecoveryNumber() const { return m_number; }
  const std::string& GetFileName() const { return m_fileName; }
  // The recovery file in the autosave folder; empty without a usable folder.
  std::string GetPath() const;

  // One more edit was recorded, undone or redone: every option-118th one
  // saves when the rule asks for it. An option of 0 or less (or none) saves
  // never.
  void OnUndoTick() override;
  // The document into its recovery file; false when there is no document or
  // folder, or the file cannot be written (the one there is kept).
  [[nodiscard]] bool Save();

 private:
  CVarentolio4Doc* m_document = nullptr;
  int32_t m_counter = 0;
  int32_t m_number = 0;
  std::string m_fileName;
  // The path claimed for this document, released with it.
  std::string m_claimed;
};
