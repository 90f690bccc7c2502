#pragma once
// What the score view's structure, notation and staff commands ask of the
// window around them: the modal dialogs whose values they read after OK, the
// message boxes, and the document's busy flag while a job runs. The view
// answers with its dialogs; tests answer directly.

#include <cstdint>

#include "score/model/PercussionMaps.h"

class CStaffRow;
class IUserNotices;
struct TPageLayout;
struct TPartInfo;

// The staff property dialog's choices after OK.
struct TStaffPropChoices {
  // Staff-type kinds.
  static constexpr int32_t kFiveLines = 0;
  static constexpr int32_t kPercussion = 1;
  static constexpr int32_t kTablature = 2;
  // The tuning kind whose string count and tuning the dialog gives.
  static constexpr int32_t kOwnTuning = 4;
  static constexpr int32_t kMaxStrings = 12;

  // 0 every staff over every bar column; 1 the row's staff; 2 the row's
  // staff from the row's page line on; 3 the row's staff on that line only.
  int32_t scope = 0;
  bool spacing = false;
  bool visibility = false;
  bool showMeasures = false;
  bool drumSet = false;
  TPercussionMaps percussionMaps;
  bool staffType = false;
  bool equalWidths = false;
  int32_t barsPerLine = 4;
  // The staff type chosen, from the dialog's table of staff types.
  int32_t lineCount = 5;
  int32_t verticalReference = 0;
  int32_t thirdValue = 0;
  int32_t kind = kFiveLines;
  int32_t tuningKind = 0;
  int32_t stringCount = 6;
  int32_t tuning[kMaxStrings] = {};

  void GetStaffTypeValues(int32_t& lines, int32_t& reference, int32_t& third, int32_t& typeKind) const {
    lines = lineCount;
    reference = verticalReference;
    third = thirdValue;
    typeKind = kind;
  }
};

// What the Go To dialog shows, and what the user chose.
struct TGotoValues {
  static constexpr int32_t kPart = 0;
  static constexpr int32_t kPage = 1;
  static constexpr int32_t kBarColumn = 2;

  int32_t partNumber = 1;
  int32_t pageNumber = 1;
  int32_t firstColumnNumber = 0;
  int32_t partCount = 0;
  int32_t pageCount = 0;
  int32_t firstBarNumber = 0;
  int32_t lastBarNumber = 0;
  // The selected radio button and the number entered for it.
  int32_t kind = kPage;
  int32_t number = 1;
  bool newWindow = false;
};

class IScoreCommandHost {
 public:
  virtual ~IScoreCommandHost() = default;
  virtual IUserNotices& GetNotices() = 0;
  // The document's busy flag: views skip painting and hit tests while set.
  virtual void SetBusy(bool busy) = 0;
  // Each answers true for OK; on Cancel the values are not read.
  virtual bool RunStaffPropDlg(const CStaffRow& row, TStaffPropChoices& choices) = 0;
  // The maps are the first percussion staff's, shown for its line count;
  // OK leaves the dialog's copy in them.
  virtual bool RunDrumSetDlg(TPercussionMaps& maps, int32_t lineCount) = 0;
  virtual bool RunGotoDlg(TGotoValues& values) = 0;
  virtual bool RunNewPartDlg(TPartInfo& info, TPageLayout& layout) = 0;
  virtual bool RunAddEmptyPagesDlg(int32_t& pages, int32_t& linesPerPage, int32_t& barsPerLine) = 0;
};
