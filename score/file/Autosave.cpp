#include "score/file/Autosave.h"

#include <filesystem>

#include "app/application/RecoveryFiles.h"
#include "app/document/Varentolio4Doc.h"
#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"

CAutosave::CAutosave() {
  const int32_t last = GetAppSettingInt(kRecoveryNumberSetting);
  m_number = last < 0 ? 0 : (last + 1) % kRecoveryNumbers;
  // A file of that number left behind by an earlier run is the only copy of
  // its work: this document takes the next free number instead, so that it
  // neither writes over that file nor removes it when it goes.
  const std::string folder = GetAutosaveFolder();
  std::error_code ec;
  for (int32_t tries = 1; !folder.empty() && tries < kRecoveryNumbers &&
                          std::filesystem::exists(folder + RecoveryFileName(m_number), ec);
       ++tries) {
    m_number = (m_number + 1) % kRecoveryNumbers;
  }
  if (IPropertiesOwner* settings = GetAppSettings()) {
    // A store without the setting keeps no number: every document takes 0.
    (void)settings->SetSettingInt(kRecoveryNumberSetting, m_number);
  }
  m_fileName = RecoveryFileName(m_number);
  m_claimed = GetPath();
  if (!m_claimed.empty()) ClaimRecoveryFile(m_claimed, true);
}

CAutosave::~CAutosave() {
  if (m_claimed.empty()) return;
  std::error_code ec;
  // Only the plain file this document wrote goes; a link put in its place stays.
  if (std::filesystem::symlink_status(m_claimed, ec).type() == std::filesystem::file_type::regular) {
    (void)std::filesystem::remove(m_claimed, ec);
  }
  ClaimRecoveryFile(m_claimed, false);
}

std::string CAutosave::GetPath() const {
  const std::string folder = GetAutosaveFolder();
  return folder.empty() ? std::string() : folder + m_fileName;
}

void CAutosave::OnUndoTick() {
  const int32_t every = GetAppPropInt(kActionsOption);
  if (every <= 0) return;
  m_counter = (m_counter + 1) % every;
  if (m_counter != 0) return;
  const int32_t rule = GetAppPropInt(kRuleOption);
  // A copy that cannot be written now is tried again after as many edits.
  if (rule == 1 || rule == 2) (void)Save();
}

bool CAutosave::Save() {
  const std::string path = GetPath();
  if (!m_document || path.empty()) return false;
  return m_document->OnSaveDocument(path);
}
