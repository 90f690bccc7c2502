#pragma once
// The system barlines stage, after barline detection: each system's barlines
// aligned across its staves, joined into double and repeat barlines and
// written back as the measures' barlines; those of each system's first stave
// are handed on. It works on the page's state handed to it and keeps only
// the systems and the hand-over it was made with.

#include <cstdint>
#include <functional>
#include <vector>

#include "recognition/barlines/BarlineAlignment.h"
#include "recognition/page/StepResult.h"

struct RECT;
struct TPageState;
struct TStaveTable;

// A barline of a system's first stave: the stave, the barline's rectangle
// counted from the stave's place in the page builder, and its style.
using BarlineHandOver = std::function<void(int stave, const RECT& rect, int32_t style)>;

class CSystemBarlines {
 public:
  // builderSystems: the page builder's systems, each stave with the place the
  // builder gave it; empty when the builder holds none, and then the runs of
  // linked staves of the stave table stand for them. handOver may be empty.
  CSystemBarlines(TPageState& page, std::vector<TSystemView> builderSystems, BarlineHandOver handOver);

  // The systems' barlines aligned across their staves, written back as the
  // measures' barlines and handed on; always done.
  EStepResult EmitSystemBarlines(TStaveTable& staves, TBarlineTable& staveBarlines, int32_t flag);
  EStepResult AlignSystemBarlines(TStaveTable& staves, TBarlineTable& staveBarlines);
  void FixStaveStartBarlines(TBarlineTable& staveBarlines);

 private:
  std::vector<TSystemView> SystemsOf(const TStaveTable& table) const;

  TPageState& m_page;
  std::vector<TSystemView> m_builderSystems;
  BarlineHandOver m_handOver;
};
