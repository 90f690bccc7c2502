// How a new score document comes to be: by the application's request bits,
// as a copy of another document, or from the recovery file.

#include <wx/utils.h>

#include "app/application/ProgramGlobals.h"
#include "app/application/RecoveryFiles.h"
#include "app/application/Varentolio4App.h"
#include "app/document/CurrentDrumStyle.h"
#include "app/settings/PropertiesOwner.h"
#include "app/ui/DocTemplates.h"
#include "app/ui/MainFrame.h"
#include "app/ui/MidiView.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/ToolModes.h"
#include "app/ui/VarentolioApp.h"
#include "formatting/ui/NewDizDlg.h"
#include "instruments/drums/DrumStyle.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "platform/ui/DesktopServices.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Score.h"

namespace {

constexpr int32_t kRecognitionCountSetting = 144;
constexpr int32_t kConversionCountSetting = 145;
// The palette bar's mode flags: the tool selection, and the two modes a new
// score and a recognised one start in.
constexpr uint32_t kToolSelectionMask = 0x130bf58;
constexpr uint32_t kPaletteModeA = 0x800000;
constexpr uint32_t kPaletteModeB = 0x400000;
constexpr int32_t kDrumTempo = 120;
constexpr int32_t kDrumFourthValue = 8;
constexpr int32_t kDrumDenominator = 4;

CMainFrame* MainFrame() { return wxTheApp ? dynamic_cast<CMainFrame*>(wxTheApp->GetTopWindow()) : nullptr; }

void ModifyPaletteFlags(uint32_t clear, uint32_t set) {
  if (CMainFrame* frame = MainFrame()) (void)frame->GetPaletteBar().ModifyFlags(clear, set);  // the old flags are not needed
}

// The palettes at their stored places.
void PlacePalettes() {
  if (CMainFrame* frame = MainFrame()) frame->GetPaletteBar().UpdatePositions(false, GetDesktopWorkArea());
}

void CountInSetting(int32_t id) {
  // A count that cannot be kept costs nothing but the count.
  if (g_pApp) (void)g_pApp->SetSettingInt(id, g_pApp->GetSettingInt(id) + 1);
}

}  // namespace

bool CScoreDocument::OnNewDocument() {
  const CReadyRestorer ready(*this);
  if (!wxDocument::OnNewDocument()) return false;
  TitleUntitled();
  uint32_t none = 0;
  uint32_t& flags = g_pApp ? g_pApp->m_nDocRequestFlags : none;
  if (CreateByRequest(flags) == 0) return false;
  FinishNewDocument();
  return true;
}

void CScoreDocument::TitleUntitled() {
  auto* scoreTemplate = dynamic_cast<CVarentolioMultiDocTemplate*>(GetDocumentTemplate());
  if (!scoreTemplate) return;
  ++scoreTemplate->m_nUntitledCount;
  SetTitle(wxString::FromUTF8(scoreTemplate->GetDocString(1)) << scoreTemplate->m_nUntitledCount);
}

int CScoreDocument::CreateByRequest(uint32_t& flags) {
  if (flags & kRequestRecognize) {
    flags &= ~kRequestRecognize;
    const RecognitionRunner run = RecognitionRunnerHook().Get();
    const int result = run ? run(*this) : 0;
    m_bMadeByRecognition = 1;
    ModifyPaletteFlags(kPaletteModeA, 0);
    ModifyPaletteFlags(kPaletteModeB, 0);
    if (result) CountInSetting(kRecognitionCountSetting);
    return result;
  }
  if (flags & kRequestConvertMidi) {
    const int result = NewFromMidiConversion();
    if (result) CountInSetting(kConversionCountSetting);
    return result;
  }
  if (flags & kRequestRecovery) {
    (void)NewFromRecoveryFile();  // the file opens as a document of its own
    return 0;
  }
  if (flags & kRequestNewMidi) {
    const bool recordView = (flags & (kRequestNewMidi | kRequestRecordView)) == (kRequestNewMidi | kRequestRecordView);
    return NewMidiDocument(recordView) ? 1 : 0;
  }
  if (flags & kRequestDrumScore) return NewDrumScore(flags);
  if (flags & kRequestDrumPattern) return NewDrumPatternDocument() ? 1 : 0;
  return NewScoreFromDialog();
}

int CScoreDocument::NewScoreFromDialog() {
  TNewScoreChoice choice;
  if (!RunNewScoreDialog(MainFrame(), nullptr, choice)) return 0;
  const CSystemTemplates templates;
  if (!CreateScoreFromInfo(templates, choice.info)) return 0;
  SetUpNewScore();
  // The window is named by the score's title, as its file will be; a score
  // without one keeps the numbered name.
  if (const CScore* score = GetScore(); score && !score->GetTitle().empty()) {
    SetTitle(wxString::FromUTF8(score->GetTitle()));
  }
  return 1;
}

int CScoreDocument::NewDrumScore(uint32_t& flags) {
  flags &= ~kRequestDrumScore;
  const CSystemTemplates templates;
  TNewScoreInfo info;
  info.templateIndex = templates.FindTemplateByName("IDR_ST_SYSTEM_DRUM");
  // The drum score opens also when its template could not be read.
  (void)CreateScoreFromInfo(templates, info);
  SetUpNewScore();
  return 1;
}

void CScoreDocument::SetUpNewScore() {
  if (IPropertiesOwner* options = GetProperties()) {
    options->ResetToDefaults();
    options->ReloadFromRegistry();
  }
  // Five entries are always there: a new score has its styles.
  if (CScore* score = GetScore()) (void)score->GetTextStyles().SetDefaultStyles();
  ModifyPaletteFlags(kToolSelectionMask, kPaletteModeA);
  ModifyPaletteFlags(kToolSelectionMask, kPaletteModeB);
}

int CScoreDocument::CreateScoreFromInfo(const CSystemTemplates& templates, const TNewScoreInfo& info) {
  SetScore(std::make_unique<CScore>());
  return GetScore()->CreateFromNewScoreInfo(this, info, templates) ? 1 : 0;
}

void CScoreDocument::FinishNewDocument() {
  if (!GetMidi() && GetScore()) {
    auto midi = std::make_unique<CMidi>();
    midi->AttachToScore(GetScore());
    SetMidi(std::move(midi));
    ClearRecordTargets();
    ApplyPlaybackStyles();
  }
  PlacePalettes();
  if (CScore* score = GetScore()) {
    score->UpdateAllSystemManagers();
    (void)score->RebuildPages(nullptr);  // the layout counter is not needed here
  }
}

bool CScoreDocument::NewFromRecoveryFile() {
  wxDocument* opened = wxGetApp().OpenDocumentFile(g_strRecoveryPath);
  if (opened) {
    // Untitled and modified: closing it asks where to save it. It is named
    // as a new score is, never left without a name.
    opened->SetFilename(wxString(), false);
    if (auto* recovered = dynamic_cast<CScoreDocument*>(opened)) {
      recovered->TitleUntitled();
    } else {
      opened->SetTitle(wxString());
    }
    opened->Modify(true);
    for (wxView* view : opened->GetViewsVector()) view->OnChangeFilename();
    if (g_pApp) g_pApp->m_nDocRequestFlags &= ~kRequestRecovery;
  }
  // The offer tells the user of a file that did not open and offers the next.
  wxGetApp().SetRecoveredDocument(dynamic_cast<CScoreDocument*>(opened));
  return false;
}

bool CScoreDocument::NewMidiDocument(bool recordView) {
  CMidiPart* part = nullptr;
  CMidiTrack* track = nullptr;
  if (!GetMidi()) {
    auto midi = std::make_unique<CMidi>();
    midi->SetDocument(this);
    CMidi* model = midi.get();
    SetMidi(std::move(midi));
    part = model->CreatePart(0);
    if (part) {
      auto made = std::make_unique<CMidiTrack>(NewObjectId(), part);
      track = made.get();
      if (!part->InsertTrack(1, std::move(made))) track = nullptr;
      (void)part->AppendSystem(true);  // a part that has a bar already keeps it
    }
  }
  if (recordView && track) {
    m_pRecordTarget = OpenRecordView(track, 0);
    m_pRecordTarget2 = nullptr;
    m_bDrumKitRecording = 0;
  }
  NotifyRecordingState();
  if (g_pApp) g_pApp->m_nDocRequestFlags &= ~(kRequestNewMidi | kRequestRecordView);
  return true;
}

bool CScoreDocument::NewDrumPatternDocument() {
  uint32_t none = 0;
  uint32_t& flags = g_pApp ? g_pApp->m_nDocRequestFlags : none;
  flags |= kRequestNewMidi;
  const bool made = NewMidiDocument(false);
  flags &= ~(kRequestNewMidi | kRequestDrumPattern);
  if (!made) return false;
  CMidiPart* part = GetMidi()->GetPart(0);
  CMidiTrack* track = part ? part->GetFirstTrack() : nullptr;
  if (!track) return true;
  SetDrumStyle(GetCurrentDrumStyle());
  CDrumStyle& style = GetDrumStyle();
  for (int bars = 1; bars < style.GetMeasures(); ++bars) (void)part->AppendSystem(true);  // as many bars as it can have
  // The pattern document plays the style once from its first bar.
  CDrumStyle pattern = style;
  pattern.SetFirstMeasure(0);
  pattern.SetLastMeasure(CDrumStyle::kToTheEnd);
  for (CMidiMeasure* measure = track->GetFirstMeasure(); measure; measure = measure->GetNext()) {
    if (CMidiSystem* bar = measure->GetSystem()) bar->SetMetre(style.GetBeats(), kDrumDenominator, kDrumTempo, kDrumFourthValue);
    measure->FillFromDrumStyle(&pattern);
  }
  return true;
}

bool CScoreDocument::InitAsCopy(CScoreDocument& source, const CPart* part) {
  const CReadyRestorer ready(*this);
  if (!source.HasScore()) return false;
  std::unique_ptr<CScore> copy = source.GetScore()->Clone(this, part);
  if (!copy) return false;
  // The options travel as the score file keeps them.
  const IPropertiesOwner* from = source.GetProperties();
  IPropertiesOwner* to = GetProperties();
  if (from && !to) return false;
  if (from) {
    CZidWriter writer;
    from->WritePropertySets(writer);
    CZidReader reader;
    reader.InitFromWriter(writer);
    if (!to->ReadPropertySets(reader)) return false;
  }
  SetScore(std::move(copy));
  auto midi = std::make_unique<CMidi>();
  midi->AttachToScore(GetScore());
  SetMidi(std::move(midi));
  ApplyPlaybackStyles();
  GetScore()->UpdateAllSystemManagers();
  (void)GetScore()->RebuildPages(nullptr);  // the layout counter is not needed here
  PlacePalettes();
  SetDocumentSaved(false);
  return true;
}
