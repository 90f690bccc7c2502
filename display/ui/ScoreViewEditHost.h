#pragma once
// What the score view's controller asks of the window while the user
// inserts, deletes and opens properties: the symbol dialogs (modal, over the
// view's frame), the OK/Cancel question, the structure commands' host for
// the staff dialog, and the note preview through the program's playback
// window, and the MIDI event dialog on a program change found or inserted
// at the clicked tick.

#include <optional>

#include "display/ui/ScoreViewCommandHost.h"
#include "editing/controller/EditHost.h"

class CVarentolio4View;
class wxWindow;

class CScoreViewEditHost : public IEditHost {
 public:
  explicit CScoreViewEditHost(CVarentolio4View& view) : m_view(view) {}

  bool DoModal(CTempoDlg& dialog) override;
  bool DoModal(CExpressionDlg& dialog) override;
  bool DoModal(CAltEndRepDlg& dialog) override;
  bool DoModal(CDynaChunkPropDlg& dialog) override;
  bool DoModal(CArpeggioPropDlg& dialog) override;
  bool DoModal(CTrillPropDlg& dialog) override;
  bool DoModal(CKeySignaturePropertiesDlg& dialog) override;
  bool DoModal(CTimeSignaturePropertiesDlg& dialog) override;
  bool DoModal(CTupletPropertiesDlg& dialog) override;
  bool DoModal(CBarlinePropertiesDlg& dialog) override;
  bool DoModal(CStemPropDlg& dialog) override;
  bool DoModal(CPalCustomRestRequest& dialog) override;
  bool AskOkCancel(int32_t stringId) override;
  IScoreCommandHost* GetCommandHost() override;
  void PlayNotePreview(int32_t key, int32_t length, CMidiInstrument* owner, bool force) override;
  CMidiTrackEvent* FindOrInsertProgramChange(CMidi& midi, CMidiTrack& track, int32_t program,
                                             CEditTransaction*& opened, int32_t tick, bool& created) override;
  void OpenMidiEventEditor(CMidiTrackEvent* event) override;

 private:
  // The frame around the view, which the dialogs belong to.
  wxWindow* DialogParent() const;

  CVarentolio4View& m_view;
  // What the last search opened, for the event dialog that follows it.
  CEditTransaction* m_pendingTransaction = nullptr;
  bool m_pendingCreated = false;
  // Made again for each request, for the frame the view has then.
  std::optional<CScoreViewCommandHost> m_commandHost;
};
