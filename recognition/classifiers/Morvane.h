#pragma once
// The recognition engine of one page: the page's grey image and the 21
// symbol nets, loaded from the trained tables, with one classify operation
// for each net its callers ask. The worker that recognises a page builds
// it, sets the page image, loads the nets, and destroys it with the page.
// An engine serves one thread; its nets keep their outputs inside.

#include <array>
#include <cstdint>
#include <vector>

#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/classifiers/nets/SymbolNets.h"
#include "recognition/page/LocRect.h"

namespace morvane {

class Morvane {
 public:
  // Every net constructed, none loaded.
  Morvane();
  virtual ~Morvane();
  Morvane(const Morvane&) = delete;
  Morvane& operator=(const Morvane&) = delete;

  // Empties the image lists and makes image the one every net reads.
  void SetPageImage(ImagePtr image);
  void ClearImages();
  // Loads every net not loaded yet. A net whose table is missing or
  // damaged stays unloaded and answers the zero result; the others load.
  void LoadAll();

  // Each answers the all-zero result when its net is not loaded or no page
  // image is set; the shared forms make a new record each time.
  SymbolDataPtr ClassifyAll(const TLocRect& rect);
  SymbolDataPtr ClassifyMusicalSymbol(const TLocRect& rect);
  SymbolData& ClassifyDot(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyFlag(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyNotehead(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyTimeSignNumber(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifySemicircleTimeSign(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyTrill(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyRest(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyShortTie(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifySimileMark(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifySolidNotehead(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyStemMiddle(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyStemNoteOnLine(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyStemNoteOnSpace(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyPedal(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyWholeNoteOnLine(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyWholeNoteOnSpace(SymbolData& result, const TLocRect& rect);
  SymbolData& ClassifyWholeNote(SymbolData& result, const TLocRect& rect);
  // The digit nets have no operation of their own; the net glue asks them
  // with this.
  SymbolData& ClassifyWith(ENetKind kind, SymbolData& result, const TLocRect& rect);

  // The net of that kind, in the order the engine holds them.
  LearnedNet& GetNet(ENetKind kind) { return *m_nets[static_cast<size_t>(kind)]; }
  const ImagePtr& GetPageImage() const;

 private:
  std::vector<ImagePtr> m_images;
  std::vector<ImagePtr> m_maskImages;
  std::vector<ImagePtr> m_workImages;
  int32_t m_imageCounter = 0;

  AllNet m_allNet;
  DotNet m_dotNet;
  FlagNet m_flagNet;
  MusicalSymbolsNet m_musicalSymbolsNet;
  NoteheadsNet m_noteheadsNet;
  NetDigits m_netDigits;
  TimeSignNumbersNet m_timeSignNumbersNet;
  TrillNet m_trillNet;
  RestsNet m_restsNet;
  SemicircleTimeSignNet m_semicircleTimeSignNet;
  ShortTieNet m_shortTieNet;
  SimileMarkNet m_simileMarkNet;
  SingleDigitsNet m_singleDigitsNet;
  SolidNoteheadsNet m_solidNoteheadsNet;
  StemMiddlesNet m_stemMiddlesNet;
  StemNotesLinesNet m_stemNotesLinesNet;
  StemNotesSpacesNet m_stemNotesSpacesNet;
  PedalsNet m_pedalsNet;
  WholeNotesOnLineNet m_wholeNotesOnLineNet;
  WholeNotesOnSpaceNet m_wholeNotesOnSpaceNet;
  WholeNotesNet m_wholeNotesNet;
  std::array<LearnedNet*, kSymbolNetCount> m_nets;
};

}  // namespace morvane
