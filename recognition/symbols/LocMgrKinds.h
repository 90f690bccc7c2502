#pragma once
// The small managers of the localiser page: clefs, rests, jump signs,
// multi-measure rests, measure repeats, trills, long pedals, fingerings and
// the kinds that never reach the score (guitar chords, guitar items, texts,
// trash, ossias).

#include <list>

#include "recognition/symbols/LocMgr.h"

class CLocStave;

// The code: bit 7 a clef change inside the measure, the low 7 bits its kind.
class CLocMgrClef : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  // The kind whose low nibble is 1 (and bit 7 clear) is erased a sixth of its
  // height further up and down.
  void EraseFromMask(CLocPageMask& mask) override;
  int GetCode(int i) const;
};

class CLocMgrMultiMeasureRests : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
};

// The letter: S a segno, C a coda; other letters are held and erased but
// never stored.
class CLocMgrJumps : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  int GetLetter(int i) const;
};

class CLocMgrMeasureRepeat : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  void Sort() override {}
};

class CLocMgrTrill : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
};

// What the key-and-time reader at inner barlines takes out of the page.
class CLocMgrTrash : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void Sort() override {}
};

class CLocMgrGuitar : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void Sort() override {}
};

class CLocMgrText : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void Sort() override {}
};

// Never receives items; its emission would hand the text after the
// rectangle to the text store.
class CLocMgrGuitarChord : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
};

class CLocMgrOssia : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
};

class CLocMgrRest : public CLocMgr {
 public:
  struct TRestData : TLocMgrData {
    TRestData(int s, const RECT& r, int k, int c) : TLocMgrData(s, r), kind(k), code(c) {}
    int kind = 0;  // duration code: 2 whole to 7 thirty-second
    int code = 0;  // 0 from the geometric recogniser, else the rest net's class
    RECT fermata;  // empty until the rest marks step finds one
    // What the rest marks step found: the fermata bits (4 above, 8 below)
    // and the dots; sought once, by the step or by the emission for a rest
    // added after it.
    bool marksSought = false;
    int fermataBits = 0;
    int dots = 0;
  };

  using CLocMgr::CLocMgr;
  // Merged into or refused by a rest already held, else appended.
  void AddRest(int stave, const RECT& rect, int kind, int code);
  // Both corners of r inside a rest's fermata grown by half its size.
  bool IsInFermataZone(const RECT& r) const;
  // The rest marks step: the fermata and the dots of every rest held.
  void FindAllRestMarks();
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  TRestData& GetRest(int i) const;

 private:
  // The marks of one rest into its record; a rest whose searches fail keeps
  // none. A bad stave number is left to the emission.
  void SeekRestMarks(TRestData& rest);
  // The fermata bits (4 above, 8 below) and the dots of the rest; the
  // localiser failures of the search are caught by the caller.
  int FindRestMarks(TRestData& rest, CLocStave& stave, int x, int& dots) const;
};

class CLocMgrLongPedal : public CLocMgr {
 public:
  struct TLongPedalData : TLocMgrData {
    TLongPedalData(int s, const RECT& r, const std::list<int>& x) : TLocMgrData(s, r), steps(x) {}
    std::list<int> steps;  // x of the pedal changes inside the line
  };

  using CLocMgr::CLocMgr;
  void AddPedal(int stave, const RECT& rect, const std::list<int>& steps);
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
};

class CLocMgrFingering : public CLocMgr {
 public:
  using CLocMgr::CLocMgr;
  // The plausibility check of a page: unless at least three of the digits 1
  // to 5 occur three times or more, every fingering is dropped.
  void Sort() override;
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  // The mean height of the stave's fingerings, 0 when it has none.
  int GetMeanHeight(int stave) const;
  int GetDigit(int i) const;
};
