/*
 * Stands in for the edit host so that a click which opens a dialog runs through without a window.
 * The DoModal overloads all go through the Answer template, each with the shown and answer members
 * of its own dialog type. A test sets ok and the answer functions before the click and reads the
 * records after it. The one ok flag decides the dialogs and the OK/Cancel questions alike, so a
 * click that raises several of them gets the same reply throughout.
 */
#pragma once
// The window around the clicks for tests: every dialog shows what the
// controller filled in (kept in shown*), answers OK or Cancel and hands back
// the values the test put in answer*; the note previews, questions and MIDI
// services are recorded.

#include <functional>
#include <optional>
#include <vector>

#include "editing/controller/EditHost.h"
#include "editing/undo/EditTransaction.h"

struct TestEditHost : IEditHost {
  // Each dialog: the controller's values are kept, then the answer's
  // function may change them.
  template <typename Dialog>
  bool Answer(Dialog& dialog, std::optional<Dialog>& shown, const std::function<void(Dialog&)>& answer) {
    // Cancelled dialogs are counted as well; the questions of AskOkCancel are not.
    ++dialogs;
    // The copy has to come before the answer. If a test's function sets 144 beats, shownTempo
    // still holds the number the controller offered.
    shown = dialog;
    // With no function set, the dialog goes back as the controller filled it in. The function does
    // not depend on ok, so a cancelled dialog may come back changed.
    if (answer) answer(dialog);
    return ok;
  }
  bool DoModal(CTempoDlg& d) override { return Answer(d, shownTempo, answerTempo); }
  bool DoModal(CExpressionDlg& d) override { return Answer(d, shownExpression, answerExpression); }
  bool DoModal(CAltEndRepDlg& d) override { return Answer(d, shownEnding, answerEnding); }
  bool DoModal(CDynaChunkPropDlg& d) override { return Answer(d, shownDyna, answerDyna); }
  bool DoModal(CArpeggioPropDlg& d) override { return Answer(d, shownArpeggio, answerArpeggio); }
  bool DoModal(CTrillPropDlg& d) override { return Answer(d, shownTrill, answerTrill); }
  bool DoModal(CKeySignaturePropertiesDlg& d) override { return Answer(d, shownKey, answerKey); }
  bool DoModal(CTimeSignaturePropertiesDlg& d) override { return Answer(d, shownTime, answerTime); }
  bool DoModal(CTupletPropertiesDlg& d) override { return Answer(d, shownTuplet, answerTuplet); }
  bool DoModal(CBarlinePropertiesDlg& d) override { return Answer(d, shownBarline, answerBarline); }
  bool DoModal(CStemPropDlg& d) override { return Answer(d, shownStem, answerStem); }
  bool DoModal(CPalCustomRestRequest& d) override { return Answer(d, shownRest, answerRest); }
  bool AskOkCancel(int32_t stringId) override {
    questions.push_back(stringId);
    return ok;
  }
  // Null until a test sets it; the host does not own the object.
  IScoreCommandHost* GetCommandHost() override { return commandHost; }
  void PlayNotePreview(int32_t key, int32_t length, CMidiInstrument* owner, bool force) override {
    (void)owner, (void)force;
    previews.push_back({key, length});
  }
  CMidiTrackEvent* FindOrInsertProgramChange(CMidi& midi, CMidiTrack& track, int32_t program,
                                             CEditTransaction*& opened, int32_t tick, bool& created) override {
    (void)midi, (void)track, (void)program;
    programChangeTicks.push_back(tick);
    // The event is reported as found, not as newly inserted, whatever programChange holds.
    created = false;
    opened = nullptr;
    if (openGroupFor) {
      // The level is begun here and not ended here; it is handed back through opened for the
      // caller to deal with.
      openGroupFor->Begin(44181);
      opened = openGroupFor;
    }
    return programChange;
  }
  void OpenMidiEventEditor(CMidiTrackEvent* event) override { editedEvents.push_back(event); }

  bool ok = true;
  int dialogs = 0;
  // Empty until a dialog of that type has been shown, which lets a test tell that none was. A
  // later dialog of the same type replaces the earlier values.
  std::optional<CTempoDlg> shownTempo;
  std::optional<CExpressionDlg> shownExpression;
  std::optional<CAltEndRepDlg> shownEnding;
  std::optional<CDynaChunkPropDlg> shownDyna;
  std::optional<CArpeggioPropDlg> shownArpeggio;
  std::optional<CTrillPropDlg> shownTrill;
  std::optional<CKeySignaturePropertiesDlg> shownKey;
  std::optional<CTimeSignaturePropertiesDlg> shownTime;
  std::optional<CTupletPropertiesDlg> shownTuplet;
  std::optional<CBarlinePropertiesDlg> shownBarline;
  std::optional<CStemPropDlg> shownStem;
  std::optional<CPalCustomRestRequest> shownRest;
  std::function<void(CTempoDlg&)> answerTempo;
  std::function<void(CExpressionDlg&)> answerExpression;
  std::function<void(CAltEndRepDlg&)> answerEnding;
  std::function<void(CDynaChunkPropDlg&)> answerDyna;
  std::function<void(CArpeggioPropDlg&)> answerArpeggio;
  std::function<void(CTrillPropDlg&)> answerTrill;
  std::function<void(CKeySignaturePropertiesDlg&)> answerKey;
  std::function<void(CTimeSignaturePropertiesDlg&)> answerTime;
  std::function<void(CTupletPropertiesDlg&)> answerTuplet;
  std::function<void(CBarlinePropertiesDlg&)> answerBarline;
  std::function<void(CStemPropDlg&)> answerStem;
  std::function<void(CPalCustomRestRequest&)> answerRest;
  std::vector<int32_t> questions;
  IScoreCommandHost* commandHost = nullptr;
  struct Preview {
    int32_t key;
    int32_t length;
  };
  std::vector<Preview> previews;
  // The program-change search opens a level here when set, and answers
  // this event.
  CEditTransaction* openGroupFor = nullptr;
  // Null by default, so the search then answers no event.
  CMidiTrackEvent* programChange = nullptr;
  std::vector<int32_t> programChangeTicks;
  std::vector<CMidiTrackEvent*> editedEvents;
};
