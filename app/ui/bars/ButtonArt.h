#pragma once
// The pictures on the tool boxes' buttons and the task window's choices,
// drawn with Cairo from the music font and plain shapes: each picture fills
// a square of 28 units that the caller has scaled and moved into place.

#include <string>

typedef struct _cairo cairo_t;

enum class EButtonArt {
  kNone,
  kNewScore,
  kOpenFolder,
  kBrowseFolder,
  kSaveDisk,
  kCut,
  kCopy,
  kPaste,
  kUndo,
  kUndoList,
  kRedo,
  kRedoList,
  kScan,
  kRecognise,
  kZoom,
  kHand,
  kResetBars,
  kTile,
  kPreviousPage,
  kNextPage,
  kConsole,
  kPluginEditor,
  kSaveMusicXml,
  kStore,
  kProperties,
  kSelectArrow,
  kInsertNote,
  kDeleteNote,
  kVoiceShown,
  kVoiceHidden,
  kVoiceColours,
  kTranspose,
  kAutoSpacing,
  kAutoBeaming,
  kHiddenSymbol,
  kDrumPattern,
  kVelocity,
  kTempo,
  kCrop,
  kDeskew,
  kMarquee,
  kInvert,
  kDeletePage,
  kBrush,
  kLine,
  kLineWidth,
  kBlackWhiteToggle,
  kRotateLeft,
  kRotateRight,
  kConvertBlackWhite,
  kUnifySignatures,
  kSystemManager,
  kPage,
  kPrintPreview,
  kCdWriter,
  kMainView,
  kRecentScore,
  kMidiToScore,
  kMidiRecord,
  kImageEditor,
};

// The picture a tool box's button shows for its command; kNone for a
// command without one.
EButtonArt ButtonArtOfCommand(int command);
// What the picture stands for in a few words, for a button whose command
// has no tooltip of its own; empty for kNone.
std::string ButtonArtName(EButtonArt art);

// Draws the picture into the square (0, 0) to (28, 28) of cr's user space;
// greyed draws every colour as a shade of grey, as on a disabled button.
void DrawButtonArt(cairo_t* cr, EButtonArt art, bool greyed);
inline constexpr double kButtonArtSize = 28;
