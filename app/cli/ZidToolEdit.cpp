// zidtool --edit: one of the score view's structure, notation or staff
// commands run on a score as the view runs it, at the line that holds a bar
// column and one of its staff rows; the result is written to OUT.
//
//   zidtool --edit IN OUT [--bar N] [--row N] ACTION
//
// ACTION: insert-bar-below, insert-bar-above, remove-line, remove-staff,
// hide-staff-on-line, five-lines, tablature, percussion (the row's staff),
// brace, grand-staff, no-brackets, select-all-erase, auto-beam, auto-space
// (the last three over the whole part); or a click with palette tools
// (app/cli/ZidToolClick.h):
//
//   zidtool --edit IN OUT [--bar N] [--row N] [--tool ID]... [--step S] [--at P] [--answer NAME=V]... CLICK

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/cli/StepTimer.h"
#include "app/cli/ZidToolClick.h"
#include "app/cli/ZidToolCommands.h"
#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "editing/controller/EditController.h"
#include "editing/controller/ScoreCommandHost.h"
#include "platform/hooks/ProgramHook.h"
#include "platform/strings/StringTable.h"
#include "score/layout/PageLine.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/UserNotices.h"

namespace zidtool {
namespace {

// The dialogs answer OK with the choices the action stands for; messages go
// to stderr.
class CEditCommandHost : public IScoreCommandHost, public IUserNotices {
 public:
  IUserNotices& GetNotices() override { return *this; }
  void ShowNotice(int32_t stringId, ENoticeIcon) override {
    std::fprintf(stderr, "%s\n", LoadString(stringId).c_str());
  }
  void SetBusy(bool) override {}
  // Hands back whatever the running action stored in staffChoices and answers OK. The whole struct
  // is copied over, so any values the caller had already put into choices are lost.
  bool RunStaffPropDlg(const CStaffRow&, TStaffPropChoices& choices) override {
    choices = staffChoices;
    return true;
  }
  // Answers OK and leaves the arguments as they came, so the values the caller prepared are the
  // ones accepted.
  bool RunDrumSetDlg(TPercussionMaps&, int32_t) override { return true; }
  bool RunGotoDlg(TGotoValues&) override { return true; }
  // Answers as a cancelled dialog, with both output arguments untouched.
  bool RunNewPartDlg(TPartInfo&, TPageLayout&) override { return false; }
  bool RunAddEmptyPagesDlg(int32_t&, int32_t&, int32_t&) override { return true; }

  // An action must fill this before it calls RunStaffProperties, because RunStaffPropDlg only
  // copies it out.
  TStaffPropChoices staffChoices;
};

// Accepts text only if all of it reads as one decimal number from lowest to 1000000. For "12x"
// strtol stops at the x, so the end check refuses it; empty text needs its own test because there
// the end is already the terminator. A number too long for a long is clamped by strtol and then
// fails the range check, so the cast cannot overflow. On failure value keeps what it held.
bool ParseEditNumber(const std::string& text, int32_t& value, long lowest = 0) {
  char* end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < lowest || parsed > 1000000) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

// Builds a fresh set of choices, with every field not named here at its default. An action that
// needs more, as percussion does, has to add it after this call.
TStaffPropChoices StaffTypeChoice(int32_t kind, int32_t lines) {
  TStaffPropChoices choices;
  choices.scope = 1;
  choices.staffType = true;
  choices.kind = kind;
  choices.lineCount = lines;
  return choices;
}

using TEditAction = std::function<bool(CEditController&, CEditCommandHost&)>;

// Maps each ACTION word that is not a click to the controller call that carries it out. The table
// is built on the first call and kept, so iterators into it stay valid for the caller. An action
// returning false makes EditScore report that nothing changed and leave OUT unwritten.
const std::map<std::string, TEditAction>& EditActions() {
  static const std::map<std::string, TEditAction> actions = {
      {"insert-bar-below", [](CEditController& c, CEditCommandHost&) { return c.AddSystem(); }},
      {"insert-bar-above", [](CEditController& c, CEditCommandHost&) { return c.InsertSystem(); }},
      {"remove-line", [](CEditController& c, CEditCommandHost&) { return c.RemoveLineColumns(); }},
      {"remove-staff", [](CEditController& c, CEditCommandHost&) { return c.RemoveCurrentStaff(); }},
      {"hide-staff-on-line",
       [](CEditController& c, CEditCommandHost& host) {
         // The choices are set before the call because the host can only hand over what is already
         // there. The row is the one EditScore put the cursor on.
         host.staffChoices.scope = 3;
         host.staffChoices.visibility = true;
         return c.RunStaffProperties(host, c.GetCurrentRow());
       }},
      {"five-lines",
       [](CEditController& c, CEditCommandHost& host) {
         host.staffChoices = StaffTypeChoice(TStaffPropChoices::kFiveLines, 5);
         return c.RunStaffProperties(host, c.GetCurrentRow());
       }},
      {"tablature",
       [](CEditController& c, CEditCommandHost& host) {
         host.staffChoices = StaffTypeChoice(TStaffPropChoices::kTablature, 6);
         return c.RunStaffProperties(host, c.GetCurrentRow());
       }},
      {"percussion",
       [](CEditController& c, CEditCommandHost& host) {
         host.staffChoices = StaffTypeChoice(TStaffPropChoices::kPercussion, 5);
         // Set after the assignment above, which replaces the whole struct and would wipe it.
         host.staffChoices.verticalReference = 0x8000;
         return c.RunStaffProperties(host, c.GetCurrentRow());
       }},
      {"brace", [](CEditController& c, CEditCommandHost&) { return c.SetBracketing(CEditController::kBracketGroup); }},
      {"grand-staff",
       [](CEditController& c, CEditCommandHost&) { return c.SetBracketing(CEditController::kGrandStaffGroup); }},
      {"no-brackets", [](CEditController& c, CEditCommandHost&) { return c.SetBracketing(CEditController::kNoGroup); }},
      {"select-all-erase",
       [](CEditController& c, CEditCommandHost&) {
         // The erase gives no result to pass on, so this action counts as a change even when there
         // was nothing to select, and OUT is written.
         c.SelectObjects(-1, -1, CPart::kAllStaves);
         c.EraseSelection();
         return true;
       }},
      {"auto-beam",
       [](CEditController& c, CEditCommandHost& host) {
         c.SelectObjects(-1, -1, CPart::kAllStaves);
         return c.ApplyAutoBeaming(host);
       }},
      {"auto-space",
       [](CEditController& c, CEditCommandHost& host) {
         c.SelectObjects(-1, -1, CPart::kAllStaves);
         return c.ApplyAutoSpacing(host);
       }},
  };
  return actions;
}

}  // namespace

// Checks all arguments before loading anything, then opens the score, places the cursor, runs the
// action and saves. Bad arguments end in Usage, later failures in kExitFailed.
int EditScore(const std::vector<std::string>& args) {
  std::vector<std::string> plain;
  int32_t bar = 0;
  int32_t row = 0;
  TClickRequest click;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--bar" || args[i] == "--row") {
      // The conditional picks the variable itself, so the parser writes straight into bar or row.
      // An option standing last, without a value, is a usage error.
      if (i + 1 >= args.size() || !ParseEditNumber(args[i + 1], args[i] == "--bar" ? bar : row)) return Usage();
      ++i;
    } else if (args[i] == "--answer") {
      if (i + 1 >= args.size() || !IsClickAnswer(args[i + 1])) return Usage();
      click.answers.push_back(args[++i]);
    } else if (args[i] == "--tool" || args[i] == "--step" || args[i] == "--at" || args[i] == "--to" ||
               args[i] == "--tempo") {
      int32_t value = 0;
      // Only --step may be negative, down to -1000; the others start at 0.
      if (i + 1 >= args.size() || !ParseEditNumber(args[i + 1], value, args[i] == "--step" ? -1000 : 0)) return Usage();
      if (args[i] == "--tempo" && (value < 30 || value > 200)) return Usage();
      // Each --tool adds to the list in the order given, while for the other options here the last
      // one given wins.
      if (args[i] == "--tool") click.tools.push_back(value);
      if (args[i] == "--step") click.step = value;
      if (args[i] == "--at") click.percent = value;
      if (args[i] == "--to") click.toPercent = value;
      if (args[i] == "--tempo") click.tempo = value;
      ++i;
    } else {
      // Unknown options land here too. A misspelled one beside IN, OUT and ACTION makes a fourth
      // word, and the count below refuses it.
      plain.push_back(args[i]);
    }
  }
  if (plain.size() != 3) return Usage();
  // A word that is a click action is run as a click even if the table holds it as well.
  const bool clicks = IsClickAction(plain[2]);
  const auto action = EditActions().find(plain[2]);
  if (!clicks && action == EditActions().end()) {
    std::fprintf(stderr, "zidtool: unknown edit action %s\n", plain[2].c_str());
    return Usage();
  }
  CStepTimer timer;
  CVarentolio4Doc doc;
  if (!OpenScoreInput(doc, plain[0], timer)) return kExitFailed;
  CScore* score = doc.GetScore();
  if (!score || score->GetPartCount() == 0) {
    std::fprintf(stderr, "%s: the score has no part\n", plain[0].c_str());
    return kExitFailed;
  }
  (void)score->RebuildPages(nullptr);  // it answers 1
  // Lives until the function returns, so the action and the save both run with the hook in place;
  // there is no window here to run a job from.
  CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
  CEditController controller(score, doc.GetTransaction(), nullptr);
  controller.SetCursor(0, 0, 0);
  // GoTo finds the page and line that hold the bar column, and only then can the row be set,
  // keeping that page and line. Without --bar and --row the cursor ends at column 0, row 0.
  controller.GoTo(TGotoValues::kBarColumn, bar);
  controller.SetCursor(controller.GetPageIndex(), controller.GetLineIndex(), row);
  if (!controller.GetCurrentLine()) {
    std::fprintf(stderr, "%s: the score has no laid-out line\n", plain[0].c_str());
    return kExitFailed;
  }
  CEditCommandHost host;
  // RunClick is given the document and not this controller, so the place has to travel in the
  // request.
  click.action = plain[2];
  click.bar = bar;
  click.row = row;
  // The iterator is used only when this is not a click, and in that case the check above has shown
  // that it is not the end of the table.
  if (clicks ? !RunClick(doc, click) : !action->second(controller, host)) {
    std::fprintf(stderr, "%s: %s changed nothing\n", plain[0].c_str(), plain[2].c_str());
    return kExitFailed;
  }
  timer.Mark(plain[2].c_str());
  if (!WriteScoreFile(doc, plain[1])) return kExitFailed;
  timer.Mark("save");
  PrintSummary(plain[1], *doc.GetScore());
  return 0;
}

}  // namespace zidtool
