// The score view's clipboard and document commands through its controller:
// what each puts into its dialog, what it does with the answer, and the one
// undo step each makes.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestCommandHost.h"
#include "TestViewServices.h"
#include "app/progress/ProgressTask.h"
#include "app/settings/AppSettings.h"
#include "editing/controller/DocumentDialogs.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/controller/ScoreClipboard.h"
#include "editing/controller/TextEditor.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "notation/KeySignatureChunk.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/hooks/ProgramHook.h"
#include "score/MeasureTestSupport.h"
#include "score/layout/PageLayout.h"

namespace {

// A score of parts of bar columns laid out on pages of the given content
// size, with a controller on a test view.
struct DocumentCommandScore : ShownColumnsDocument {
  // The page is 2000 larger than its content each way, so the default content width of 20000 gives
  // a page 22000 wide. The history is emptied last, so every test counts its undo steps from zero.
  explicit DocumentCommandScore(int columns, int staves = 1, int32_t contentWidth = 20000, int32_t contentHeight = 60000)
      : ShownColumnsDocument(columns, staves, 5000) {
    SetPageSize(contentWidth + 2000, contentHeight + 2000);
    (void)score->RebuildPages(nullptr);  // the layout counter is not needed
    History().DeleteAll();
  }
  // The controller is made on the first call, after the constructor has laid out the pages, so its
  // cursor has a first page, line and row to stand on.
  CEditController& Controller() {
    if (!controller) {
      controller = std::make_unique<CEditController>(score, Transaction(), &view);
      controller->SetCursor(0, 0, 0);
    }
    return *controller;
  }
  // The staff comes first and the column second, the reverse of the order in which the grid is
  // walked.
  CMeasure* At(int32_t staff, int32_t column) const { return grid->GetSystem(column)->GetMeasure(staff); }
  // Reads the front line of the undo list, or gives an empty string when there is nothing to undo,
  // so a missing step shows up as a wrong label.
  std::string TopUndoLabel() {
    std::vector<std::string> lines;
    doc.GetUndoHistory().FillList(lines, cmd::kUndo);
    return lines.empty() ? std::string() : lines.front();
  }

  // Declared before the controller, which keeps a pointer to it: members are destroyed in reverse
  // order, so the view outlives its controller.
  TestViewServices view;
  std::unique_ptr<CEditController> controller;
  // Jobs run on the calling thread.
  CHookInstaller<bool> inlineJobs{CProgressTask::RunInlineHook(), true};
};

// Application options for one test, bool and int.
class CommandAppOptions {
 public:
  // Installs its own property set as the program's settings and keeps the previous one for the
  // destructor. Commands that read or store an option need such an object alive in the test.
  CommandAppOptions() {
    m_owner.CreatePropertySet(false);
    m_owner.DeclareBool(48, false, false);
    m_owner.DeclareBool(80, false, false);
    m_owner.DeclareBool(530, false, true);
    m_before = SetAppSettings(&m_owner);
  }
  // A copy would put the previous settings back a second time and would own a set that was never
  // installed.
  CommandAppOptions(const CommandAppOptions&) = delete;
  CommandAppOptions& operator=(const CommandAppOptions&) = delete;
  // The body runs before the members are destroyed, so the program stops using m_owner while it
  // still exists.
  ~CommandAppOptions() { SetAppSettings(m_before); }
  IPropertiesOwner& Owner() { return m_owner; }

 private:
  IPropertiesOwner m_owner;
  IPropertiesOwner* m_before;
};

// The system clipboard as a string.
struct StringClipboard : IClipboard {
  // An empty clipboard answers with an empty string here, not with no value; only the picture
  // calls report that there is nothing.
  std::optional<std::string> ReadText() override { return text; }
  bool WriteText(const std::string& value) override {
    text = value;
    return true;
  }
  std::optional<std::vector<uint8_t>> ReadDib() override { return std::nullopt; }
  bool WriteDib(const std::vector<uint8_t>&, size_t) override { return false; }
  std::string text;
};

// Notes the part name offered and answers with ok, changing no field, so accepting it means an
// unchanged header.
struct HeaderAnswer : CFirstPageDlg {
  bool DoModal() override {
    ++runs;
    seenPartName = partName;
    return ok;
  }
  bool ok = true;
  int runs = 0;
  // Starts as a word no test uses as a name, which tells an empty part name from a dialog that
  // never ran.
  std::string seenPartName = "unset";
};

// Answers the unify dialog without a window. The test sets the choices on the object beforehand,
// and DoModal only notes two of the offered values and sets the launch box.
struct UnifyAnswer : CUnifyScoreDlg {
  bool DoModal() override {
    seenOrchestral = orchestral;
    // Must be read before the next line overwrites the field, or the test would see its own answer
    // instead of what the controller offered.
    seenDontLaunch = dontLaunch;
    dontLaunch = setDontLaunch;
    return ok;
  }
  bool ok = true;
  bool setDontLaunch = false;
  bool seenOrchestral = false;
  bool seenDontLaunch = false;
};

// Keeps the scale the controller worked out apart from the one it is answered with. The answer is
// filled in even when ok is false, so a cancelled run also shows that those fields are ignored.
struct FormatAnswer : CFormatScoreDlg {
  bool DoModal() override {
    proposed = optimalScale;
    seenMeasures = measuresPerSystem;
    scale = answerScale;
    scaleScore = true;
    applyPunctuation = punctuation;
    return ok;
  }
  bool ok = true;
  bool punctuation = false;
  int32_t answerScale = 100;
  int32_t proposed = 0;
  int32_t seenMeasures = 0;
};

// Answers with one entry named "Rock 1" and the part at index 1, whatever result is returned, so
// the result alone decides whether the controller may use them.
struct DrumAnswer : CSelectAutoDrumPtrn {
  int DoModal() override {
    // Counted before Reset, which leaves at least the one entry that the next line names.
    seenEntries = style.GetEntries().size();
    style.Reset();
    style.Entries().front().SetName("Rock 1");
    partIndex = 1;
    return result;
  }
  int result = kOk;
  // Starts at 99 so that a count of zero can only come from a run of the dialog.
  size_t seenEntries = 99;
};

}  // namespace

TEST(EditControllerClipboard, CopyTakesTheOnePartWithASelectionAndNothingElse) {
  DocumentCommandScore d(3);
  CPart* second = d.AddPart("Second");
  (void)d.score->RebuildPages(nullptr);  // the layout counter is not needed
  CScoreClipboard clipboard;
  d.At(0, 1)->SelectMeasure();
  d.Controller().OnEditCopy(clipboard);
  ASSERT_FALSE(clipboard.IsEmpty());
  const CPart* held = clipboard.GetHeldPart();
  // One bar of the three was selected, so the held part is one bar long.
  EXPECT_EQ(held->GetGrid()->GetSystemCount(), 1);

  // Nothing selected now (the copy dropped the view's selection; the score's
  // measure flag is cleared here), then material in two parts: the clipboard
  // keeps what it held.
  d.part->ClearAllSelections();
  d.Controller().OnEditCopy(clipboard);
  // Comparing the pointer shows that the held part was not even replaced by an equal copy.
  EXPECT_EQ(clipboard.GetHeldPart(), held);
  d.At(0, 0)->SelectMeasure();
  // The first part is still selected, so this makes two parts with a selection, a case the copy
  // refuses.
  second->GetGrid()->GetSystem(0)->GetMeasure(0)->SelectMeasure();
  d.Controller().OnEditCopy(clipboard);
  EXPECT_EQ(clipboard.GetHeldPart(), held);
  EXPECT_EQ(held->GetGrid()->GetSystemCount(), 1);
  EXPECT_EQ(d.History().GetUndoCount(), 0U);
}

TEST(EditControllerClipboard, CutCopiesAndDeletesInOneStep) {
  DocumentCommandScore d(2);
  // The rest gives the cut something to delete; an empty bar might leave nothing to record.
  AddRest(*AddColumn(*d.At(0, 1), d.doc.NewObjectId(), 0x1000), d.doc.NewObjectId(), 0);
  CScoreClipboard clipboard;
  d.At(0, 1)->SelectMeasure();
  d.Controller().OnEditCut(clipboard);
  ASSERT_FALSE(clipboard.IsEmpty());
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  // The step is named after the deletion, the only half of a cut that changes the score.
  EXPECT_EQ(d.TopUndoLabel(), "Delete selection");
}

TEST(EditControllerClipboard, PasteEntersItsModeAndPastesAtTheClickInOneStep) {
  DocumentCommandScore d(2);
  AddRest(*AddColumn(*d.At(0, 0), d.doc.NewObjectId(), 0x1000), d.doc.NewObjectId(), 0);
  CScoreClipboard clipboard;
  d.At(0, 0)->SelectMeasure();
  d.Controller().OnEditCopy(clipboard);
  ASSERT_FALSE(clipboard.IsEmpty());
  // Switched off so that finding it on again proves the paste command set it.
  clipboard.SetShowDialog(false);

  // Starts in the other paste mode with one further bit set. Under the kExclusive mask exactly
  // kPasteReplace must remain, so the old mode has to be cleared and not merely joined by the new
  // one.
  d.view.palette.modeFlags = TEditMode::kPasteInsert | 0x8;
  d.Controller().OnEditPaste(clipboard, true);
  EXPECT_TRUE(clipboard.GetShowDialog());
  EXPECT_EQ(d.view.palette.modeFlags & TEditMode::kExclusive, TEditMode::kPasteReplace);
  // Already in that mode: only the flag.
  clipboard.SetShowDialog(false);
  d.Controller().OnEditPaste(clipboard, true);
  EXPECT_TRUE(clipboard.GetShowDialog());
  EXPECT_EQ(d.view.palette.modeFlags & TEditMode::kExclusive, TEditMode::kPasteReplace);

  d.Controller().PasteIntoMeasure(clipboard, *d.At(0, 1), 0x2000);
  // One step in all: neither the copy nor the two mode changes recorded anything.
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  EXPECT_EQ(d.TopUndoLabel(), "Paste");
  ASSERT_FALSE(d.At(0, 1)->GetChunks().empty());
}

TEST(EditControllerClipboard, PasteIntoTheTextEditorBreaksAtLineFeedsAndDropsControls) {
  StringClipboard system;
  // The program keeps only a pointer to this local object, so the last line of the test must take
  // it out again before the object goes.
  SetProgramClipboard(&system);
  DocumentCommandScore d(1);
  CETextStyleMgr styles;
  auto editor = std::make_unique<CTextEditor>(200, 50, 1.0, &d.view, &styles);
  editor->SetText(CTextData(std::vector<std::string>{"xyz"}, 0));
  editor->SetCaret(1, 0);
  // The controller takes ownership in the next call, so a plain pointer is kept to look at the
  // editor afterwards.
  CTextEditor* open = editor.get();
  d.Controller().OpenTextEditor(std::move(editor), CEditController::kNewTextEditor);
  system.text = "ab\r\n\tc\x7f\xc3\xa9";
  CScoreClipboard clipboard;
  d.Controller().OnEditPaste(clipboard, false);
  // The caret stood after the x of "xyz". "ab" goes in there, the carriage return is dropped, the
  // line feed splits the line, the tab and 0x7f are dropped, and the displaced "yz" ends up behind
  // the pasted text.
  EXPECT_EQ(open->GetText().GetLines(), (std::vector<std::string>{"xab", "c\xc3\xa9yz"}));
  EXPECT_EQ(open->GetCaretLine(), 1);
  // Columns count bytes: the c is one and the accented letter two, so the caret stands at 3, in
  // front of the y.
  EXPECT_EQ(open->GetCaretColumn(), 3);
  EXPECT_TRUE(open->IsModified());
  EXPECT_TRUE(clipboard.GetShowDialog());
  // Pasting into an open editor changes only the editor's text, so the score's history stays
  // empty.
  EXPECT_EQ(d.History().GetUndoCount(), 0U);
  SetProgramClipboard(nullptr);
}

TEST(EditControllerDocument, TheHeaderUnchangedIsStillOneStep) {
  DocumentCommandScore d(1);
  CommandAppOptions app;
  d.part->SetNameDirect("");
  HeaderAnswer header;
  d.Controller().OnTitleComposer(header);
  EXPECT_EQ(header.seenPartName, "");
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  EXPECT_EQ(d.TopUndoLabel(), "Change header");
  // Cancelled: no step.
  header.ok = false;
  d.Controller().OnTitleComposer(header);
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
}

// The styles are cut down from the end until indexes 0 to 2 are left. The command needs index 3
// and must give up before running the dialog, without adding the style itself.
TEST(EditControllerDocument, WithoutTheComposerStyleTheHeaderIsNotShown) {
  DocumentCommandScore d(1);
  CommandAppOptions app;
  CETextStyleMgr& styles = d.score->GetTextStyles();
  while (styles.GetSize() > 3) ASSERT_TRUE(styles.RemoveAt(styles.GetSize() - 1));
  HeaderAnswer header;
  d.Controller().OnTitleComposer(header);
  EXPECT_EQ(header.runs, 0);
  EXPECT_EQ(styles.GetSize(), 3);
  EXPECT_EQ(d.History().GetUndoCount(), 0U);
  // With the composer's style back, it is.
  (void)styles.Add(CETextStyleMgr().GetAt(3));
  d.Controller().OnTitleComposer(header);
  EXPECT_EQ(header.runs, 1);
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
}

TEST(EditControllerDocument, UnifyCountsSixStepsAndKeepsItsOptionWhateverTheAnswer) {
  DocumentCommandScore d(3);
  CommandAppOptions app;
  // A 3/4 bar among common-time ones for the unifying to change.
  (void)d.grid->GetSystem(1)->SetTimeSignature(d.Transaction(), 3, 4);
  // The last bar repeats the key in force: relinking takes it out, though
  // only the time signatures are asked for.
  CKeySignatureChunk* first = StartKeySignature(d.At(0, 0), d.doc.NewObjectId());
  first->SetKey(2, 0x80, 0);
  StartKeySignature(d.At(0, 2), d.doc.NewObjectId())->SetKey(2, 0x80, 0);
  d.grid->GetStaff(0)->RelinkKeySignatures();
  ASSERT_TRUE(d.At(0, 2)->OwnsKeySignature());
  // The 3/4 change went through a transaction, so the history is emptied to leave only the
  // unifying to count.
  d.History().DeleteAll();
  UnifyAnswer unify;
  unify.unifyTimes = true;
  // The six steps are counted though only the time signatures were asked for, so the answer
  // doesn't depend on which boxes are ticked.
  EXPECT_EQ(d.Controller().OnUnifySignatures(unify), 6);
  EXPECT_FALSE(d.At(0, 2)->OwnsKeySignature());
  for (int32_t bar = 0; bar < 3; ++bar) EXPECT_EQ(d.At(0, bar)->GetKeySignature(), first) << bar;
  // With the repeated key gone the chain holds the first key alone, and all three bars refer to
  // it.
  EXPECT_EQ(first->GetNext(), nullptr);
  EXPECT_FALSE(unify.seenOrchestral);
  EXPECT_FALSE(unify.seenDontLaunch);
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  EXPECT_EQ(d.TopUndoLabel(), "Unify Score");
  EXPECT_FALSE(d.doc.IsBusy());

  // Cancelled with the box ticked: no job, and the option goes off.
  unify.ok = false;
  unify.setDontLaunch = true;
  EXPECT_EQ(d.Controller().OnUnifySignatures(unify), 0);
  // The option is the opposite of the box: ticking "don't launch" stores false, and it is stored
  // although the dialog was cancelled.
  EXPECT_FALSE(app.Owner().GetPropBool(530));
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
}

TEST(EditControllerDocument, FormatProposesTheScaleOfTheLargestContentAndAppliesAtLeastTen) {
  DocumentCommandScore d(2, 1, 68400, 91440);
  CommandAppOptions app;
  tagETextStyle big = d.score->GetTextStyles().GetAt(0);
  big.lf.SetNumber(TFontRecord::kHeight, -100);
  const int index = d.score->GetTextStyles().Add(big);
  FormatAnswer format;
  format.ok = false;
  // A cancelled dialog answers 0 steps, but the proposal and the unit text had to be set before it
  // opened.
  EXPECT_EQ(d.Controller().OnFormatScore(format), 0);
  EXPECT_EQ(format.proposed, 100);
  EXPECT_EQ(format.unitTextId, 52000);
  EXPECT_EQ(d.History().GetUndoCount(), 0U);

  format.ok = true;
  format.answerScale = 5;
  EXPECT_EQ(d.Controller().OnFormatScore(format), 5);
  // The answer of 5 is raised to 10 percent, so a height of -100 becomes -10; taken as given it
  // would have become -5.
  EXPECT_EQ(d.score->GetTextStyles().GetAt(index).lf.GetHeight(), -10);
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  EXPECT_EQ(d.TopUndoLabel(), "Format score");
  EXPECT_FALSE(d.doc.IsBusy());
}

// A page without printable width or height proposes the full size, not a
// quotient by zero.
TEST(EditControllerDocument, FormatProposesFullSizeWithoutAPrintableArea) {
  // The first page has a content width of 0, the second a content height of -500, so each case
  // leaves one direction without room while the other is ample.
  for (const auto& [width, height] : {std::pair<int32_t, int32_t>{0, 60000}, {60000, -500}}) {
    DocumentCommandScore d(2, 1, width, height);
    CommandAppOptions app;
    FormatAnswer format;
    format.ok = false;
    EXPECT_EQ(d.Controller().OnFormatScore(format), 0);
    EXPECT_EQ(format.proposed, 100) << width << " " << height;
  }
}

// Punctuation places the time columns of every bar by their values inside
// the bar's width: four quarter rests crowded at the bar's start spread out
// evenly, and the bar keeps its width.
TEST(EditControllerDocument, FormatPunctuationSpacesTheBarsColumnsByTheirValues) {
  DocumentCommandScore d(2);
  CommandAppOptions app;
  std::vector<CVerticalEventChunk*> columns;
  for (int32_t c = 0; c < 2; ++c) {
    // Bars wide enough for their rests: a bar too narrow keeps its places.
    d.grid->GetSystem(c)->SetWidth(30000);
    for (int32_t i = 0; i < 4; ++i) {
      // The rests start at 0x100, 0x200, 0x300 and 0x400, a small fraction of a bar 30000 wide.
      CVerticalEventChunk* column = AddColumn(*d.At(0, c), d.doc.NewObjectId(), 0x100 * (i + 1));
      ASSERT_NE(AddRest(*column, d.doc.NewObjectId(), 0), nullptr);
      columns.push_back(column);
    }
  }
  // Reads the positions through pointers kept from the setup, so formatting and undo have to move
  // these same column objects and not replace them.
  const auto positions = [&] {
    std::vector<int32_t> at;
    for (const CVerticalEventChunk* column : columns) at.push_back(column->GetPosition());
    return at;
  };
  const std::vector<int32_t> crowded = positions();
  const int32_t width = d.grid->GetSystem(0)->GetWidth();
  FormatAnswer format;
  EXPECT_EQ(d.Controller().OnFormatScore(format), 5);
  // A run at 100 percent without punctuation moves nothing, so the shift found after the second
  // run comes from punctuation alone.
  EXPECT_EQ(positions(), crowded);

  format.punctuation = true;
  EXPECT_EQ(d.Controller().OnFormatScore(format), 5);
  const std::vector<int32_t> spaced = positions();
  EXPECT_EQ(d.grid->GetSystem(0)->GetWidth(), width);
  for (size_t bar = 0; bar < 2; ++bar) {
    // Each bar has four consecutive entries: bar 0 has indexes 0 to 3, bar 1 has 4 to 7.
    const int32_t* p = &spaced[bar * 4];
    // The last rest started at 0x400, so passing 0x4000 shows a real spread and not a small nudge.
    EXPECT_GT(p[3], 0x4000) << bar;
    // Equal values, equal steps.
    EXPECT_NEAR(p[2] - p[1], p[1] - p[0], 2) << bar;
    EXPECT_NEAR(p[3] - p[2], p[1] - p[0], 2) << bar;
  }
  // One undo takes back only the second run; the first moved no column, so the crowded places
  // return.
  ASSERT_TRUE(d.History().Undo());
  EXPECT_EQ(positions(), crowded);
}

TEST(EditControllerDocument, TheDocumentIsBusyWhileAJobRunsOnItsWorker) {
  DocumentCommandScore d(3);
  CommandAppOptions app;
  // The job runs on a worker while the progress window's loop runs here,
  // as in the program: the loop sees the document busy, its views wait.
  CHookInstaller<bool> onWorker(CProgressTask::RunInlineHook(), false);
  bool busyWhileRunning = false;
  // Stands in the place of the window's loop and reads the busy state before waiting. The wait is
  // needed so that the command doesn't go on while the job still runs.
  CHookInstaller<CProgressDlg::ModalRunner> runner(CProgressDlg::ModalRunnerHook(), [&](CProgressDlg& dialog) {
    busyWhileRunning = d.doc.IsBusy();
    dialog.WaitUntilDone();
  });
  UnifyAnswer unify;
  unify.unifyClefs = true;
  // The count is the same as when the job runs inline; the worker changes only where the steps are
  // carried out.
  EXPECT_EQ(d.Controller().OnUnifySignatures(unify), 6);
  EXPECT_TRUE(busyWhileRunning);
  EXPECT_FALSE(d.doc.IsBusy());
}

TEST(EditControllerDocument, TheDrumTrackIsOneStepOnlyOnOk) {
  DocumentCommandScore d(1);
  CPart* drums = d.AddPart("Drums");
  DrumAnswer drum;
  // Each of these results goes back to the caller unchanged, and the pattern and part that the
  // dialog filled in are not recorded.
  for (int result : {CSelectAutoDrumPtrn::kModify, CSelectAutoDrumPtrn::kNewPattern, 2}) {
    drum.result = result;
    EXPECT_EQ(d.Controller().OnDrumPattern(drum), result);
    EXPECT_EQ(d.History().GetUndoCount(), 0U) << result;
  }
  // This is the count from the third run. The earlier runs left an entry in the dialog's own
  // style, so zero means it was loaded afresh from the score's empty track.
  EXPECT_EQ(drum.seenEntries, 0U);
  drum.result = CSelectAutoDrumPtrn::kOk;
  EXPECT_EQ(d.Controller().OnDrumPattern(drum), CSelectAutoDrumPtrn::kOk);
  EXPECT_EQ(d.History().GetUndoCount(), 1U);
  EXPECT_EQ(d.TopUndoLabel(), "Change automatic drum track pattern");
  // Part index 1 picks the second part, the one added as "Drums".
  EXPECT_EQ(d.score->GetDrumPart(), drums);
  ASSERT_EQ(d.score->GetAutoDrumTrack().GetEntries().size(), 1U);
  EXPECT_EQ(d.score->GetAutoDrumTrack().GetEntries()[0].GetName(), "Rock 1");
  ASSERT_TRUE(d.History().Undo());
  // The choice of part belongs to the same step as the pattern, so a single undo takes it back
  // too.
  EXPECT_EQ(d.score->GetDrumPart(), nullptr);
}
