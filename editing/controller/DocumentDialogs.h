#pragma once
// The dialogs of the score view's document commands as the edit controller
// sees them: it fills their values, runs them and reads the values back.
// The window answers DoModal with the dialog shown; tests answer their own.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formatting/styles/TextStyle.h"
#include "instruments/drums/AutoDrumTrack.h"

// "Header": title, composer, the current part's name and header flags, and
// the font and colour of the title and composer styles (text styles 2 and 3).
class CFirstPageDlg {
 public:
  virtual ~CFirstPageDlg() = default;
  // True for OK.
  virtual bool DoModal() = 0;

  std::string title;
  std::string composer;
  std::string partName;
  uint8_t firstFlag = 0;
  uint8_t secondFlag = 0;
  std::array<TFontRecord, 2> fonts{};
  std::array<uint32_t, 2> colors{};
};

// "Unify Score".
class CUnifyScoreDlg {
 public:
  static constexpr int kBasedOnTopmostStaff = 0;
  static constexpr int kBasedOnFirstMeasure = 1;
  static constexpr int kBasedOnFirstSystem = 0;
  static constexpr int kBasedOnActiveSystem = 1;

  virtual ~CUnifyScoreDlg() = default;
  virtual bool DoModal() = 0;

  // A part with more than five staves, where unifying keys is seldom wanted.
  bool orchestral = false;
  // "Do not launch Unify Score after Recognition".
  bool dontLaunch = false;
  bool unifyKeys = false;
  int keyBase = kBasedOnTopmostStaff;
  bool unifyTimes = false;
  bool unifyClefs = false;
  bool parseClefChanges = false;
  bool unifySpacing = false;
  int spacingBase = kBasedOnFirstSystem;
};

// "Format Score"; lengths in the unit the caller names.
class CFormatScoreDlg {
 public:
  virtual ~CFormatScoreDlg() = default;
  virtual bool DoModal() = 0;

  long unitTextId = 0;
  int32_t measuresPerSystem = 0;
  bool setMeasures = false;
  bool applyPunctuation = false;
  bool setIndents = false;
  bool setSpacing = false;
  bool scaleScore = false;
  double betweenSystems = 0;
  double belowStaff = 0;
  double overStaff = 0;
  double firstSystemIndent = 0;
  int32_t scale = 100;
  int32_t optimalScale = 100;
};

// "Automatic Drum Track": OK, "Modify" or "New Pattern".
class CSelectAutoDrumPtrn {
 public:
  static constexpr int kOk = 1;
  static constexpr int kModify = 2125;
  static constexpr int kNewPattern = 2126;

  virtual ~CSelectAutoDrumPtrn() = default;
  // kOk, kModify, kNewPattern, or anything else for Cancel.
  virtual int DoModal() = 0;

  CAutoDrumTrack style;
  // The part that plays the track, by index; -1 for none.
  int32_t partIndex = -1;
  // The parts as the part list shows them, in score order.
  std::vector<std::string> partNames;
  // The pattern chosen in the list, for Modify.
  int32_t patternIndex = -1;
};
