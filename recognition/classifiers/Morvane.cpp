/*
 * Runs a chosen symbol net over a rectangle of the page image and hands back its result. The named
 * operations differ just in the kind they pass to ClassifyWith, which clears the result, checks
 * that the net and the image are there, and lets the net fill it. GetNet finds the net through a
 * table of pointers indexed by kind. SetPageImage and LoadAll may come in either order, but both
 * must precede a useful classification.
 */
#include "recognition/classifiers/Morvane.h"

#include <memory>
#include <utility>

#include "recognition/classifiers/nets/NetExceptions.h"

namespace morvane {

// The order here must follow the values of ENetKind, because GetNet uses the kind as an index. Two
// entries swapped would still compile, and calls would be answered by the wrong net. The pointers
// lead to this object's own members, so a copied table would point into the old engine.
Morvane::Morvane()
    : m_nets{&m_allNet,
             &m_dotNet,
             &m_flagNet,
             &m_musicalSymbolsNet,
             &m_noteheadsNet,
             &m_netDigits,
             &m_timeSignNumbersNet,
             &m_trillNet,
             &m_restsNet,
             &m_semicircleTimeSignNet,
             &m_shortTieNet,
             &m_simileMarkNet,
             &m_singleDigitsNet,
             &m_solidNoteheadsNet,
             &m_stemMiddlesNet,
             &m_stemNotesLinesNet,
             &m_stemNotesSpacesNet,
             &m_pedalsNet,
             &m_wholeNotesOnLineNet,
             &m_wholeNotesOnSpaceNet,
             &m_wholeNotesNet} {}

Morvane::~Morvane() = default;

// The image is held by value, so it survives the clearing even when the caller passes the present
// page image. Clearing first makes it the front entry, which GetPageImage reads.
void Morvane::SetPageImage(ImagePtr image) {
  ClearImages();
  m_images.push_back(std::move(image));
}

void Morvane::ClearImages() {
  m_images.clear();
  m_maskImages.clear();
  m_workImages.clear();
  m_imageCounter = 0;
}

const ImagePtr& Morvane::GetPageImage() const {
  // Gives the returned reference something to refer to when there is no image. Otherwise it refers
  // into m_images and must not be kept across SetPageImage or ClearImages.
  static const ImagePtr kNone;
  return m_images.empty() ? kNone : m_images.front();
}

void Morvane::LoadAll() {
  static constexpr ENetKind kLoadOrder[] = {
      ENetKind::kAll,
      ENetKind::kMusicalSymbols,
      ENetKind::kNoteheads,
      ENetKind::kDot,
      ENetKind::kDigits,
      ENetKind::kTimeSignNumbers,
      ENetKind::kFlag,
      ENetKind::kTrill,
      ENetKind::kRests,
      ENetKind::kShortTie,
      ENetKind::kSimileMark,
      ENetKind::kSingleDigits,
      ENetKind::kSolidNoteheads,
      ENetKind::kStemMiddles,
      ENetKind::kStemNotesLines,
      ENetKind::kStemNotesSpaces,
      ENetKind::kPedals,
      ENetKind::kSemicircleTimeSign,
      ENetKind::kWholeNotesOnLine,
      ENetKind::kWholeNotesOnSpace,
      ENetKind::kWholeNotes,
  };
  // A kind left out of the list would stay unloaded and answer zero results.
  for (ENetKind kind : kLoadOrder) {
    LearnedNet& net = GetNet(kind);
    // Makes a repeated call cheap: it tries again just the nets that failed before.
    if (net.IsLoaded()) continue;
    // Other exception types leave the loop, and the nets after that one stay unloaded.
    try {
      (void)net.Load();  // true or a throw
    } catch (const FileReadException&) {
      // One damaged table costs its own net, not the page: the net stays
      // unloaded and answers the zero result.
    }
  }
}

SymbolData& Morvane::ClassifyWith(ENetKind kind, SymbolData& result, const TLocRect& rect) {
  // Cleared before the checks, so a record used again cannot show an earlier answer when the net
  // does not run.
  result = SymbolData{};
  LearnedNet& net = GetNet(kind);
  const ImagePtr& page = GetPageImage();
  if (!net.IsLoaded() || !page) return result;
  net.Classify(*page, Rect{rect.left, rect.top, rect.width, rect.height}, result);
  return result;
}

SymbolDataPtr Morvane::ClassifyAll(const TLocRect& rect) {
  // The record is new and shared, so a caller may keep it while later calls run.
  auto result = std::make_shared<SymbolData>();
  ClassifyWith(ENetKind::kAll, *result, rect);
  return result;
}

SymbolDataPtr Morvane::ClassifyMusicalSymbol(const TLocRect& rect) {
  auto result = std::make_shared<SymbolData>();
  ClassifyWith(ENetKind::kMusicalSymbols, *result, rect);
  return result;
}

// The reference returned is the caller's own record, which lets a call be read at once, as
// ConfirmStrokeStems does with classId.
SymbolData& Morvane::ClassifyDot(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kDot, result, rect);
}

SymbolData& Morvane::ClassifyFlag(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kFlag, result, rect);
}

SymbolData& Morvane::ClassifyNotehead(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kNoteheads, result, rect);
}

SymbolData& Morvane::ClassifyTimeSignNumber(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kTimeSignNumbers, result, rect);
}

SymbolData& Morvane::ClassifySemicircleTimeSign(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kSemicircleTimeSign, result, rect);
}

SymbolData& Morvane::ClassifyTrill(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kTrill, result, rect);
}

SymbolData& Morvane::ClassifyRest(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kRests, result, rect);
}

SymbolData& Morvane::ClassifyShortTie(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kShortTie, result, rect);
}

SymbolData& Morvane::ClassifySimileMark(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kSimileMark, result, rect);
}

SymbolData& Morvane::ClassifySolidNotehead(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kSolidNoteheads, result, rect);
}

SymbolData& Morvane::ClassifyStemMiddle(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kStemMiddles, result, rect);
}

// Whether the note sits on a line or in a space is the caller's decision; rect is not checked
// against the stave.
SymbolData& Morvane::ClassifyStemNoteOnLine(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kStemNotesLines, result, rect);
}

SymbolData& Morvane::ClassifyStemNoteOnSpace(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kStemNotesSpaces, result, rect);
}

SymbolData& Morvane::ClassifyPedal(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kPedals, result, rect);
}

SymbolData& Morvane::ClassifyWholeNoteOnLine(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kWholeNotesOnLine, result, rect);
}

SymbolData& Morvane::ClassifyWholeNoteOnSpace(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kWholeNotesOnSpace, result, rect);
}

// A net of its own, not a combination of the line and space nets above.
SymbolData& Morvane::ClassifyWholeNote(SymbolData& result, const TLocRect& rect) {
  return ClassifyWith(ENetKind::kWholeNotes, result, rect);
}

}  // namespace morvane
