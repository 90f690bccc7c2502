#pragma once
// The key signatures of drawn pages as the page score receives them: every
// stave starts with a clef of four kinds and a key of 0 to 7 sharps or
// flats; the stave's first measure must own a key of the drawn count and
// kind (none for a key of no signs). The clef of each stave is handed to
// the key scan as the clef pass would.
// Shared by the recognition tests and the accuracy benchmark.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "notation/KeySignatureChunk.h"
#include "recognition/clefs/StartClefs.h"
#include "score/model/Measure.h"
#include "score/model/System.h"
#include "support/RecognitionHarness.h"

namespace key_signatures_truth {

inline constexpr int32_t kFlatKind = 0x20;
inline constexpr int32_t kSharpKind = 0x80;

struct TKeyTally {
  int drawn = 0;
  int right = 0;
  int wrongCount = 0;
  int wrongKind = 0;
  int missing = 0;
  int stray = 0;  // keys on staves drawn without one
  void Add(const TKeyTally& o) {
    drawn += o.drawn, right += o.right, wrongCount += o.wrongCount, wrongKind += o.wrongKind, missing += o.missing;
    stray += o.stray;
  }
};

// The drawn clefs handed to the key scan while it lives.
class CDrawnClefs {
 public:
  // Without clefs the scan finds nothing and the keys are the page-wide
  // recognisers' alone.
  explicit CDrawnClefs(const CTruthPage& truth, bool given = true) {
    for (const TTruthSymbol& symbol : truth.Symbols()) {
      if (given && symbol.kind == ETruthKind::kClef) m_clefs.push_back(&symbol);
    }
    m_previous = SetStartClefFunction([this](const TPageState&, int n, RECT& rect) {
      for (const TTruthSymbol* clef : m_clefs) {
        if (clef->stave != n) continue;
        rect = RECT{clef->box.left, clef->box.top, clef->box.right + 1, clef->box.bottom + 1};
        return clef->code;
      }
      return 0;
    });
  }
  ~CDrawnClefs() { SetStartClefFunction(std::move(m_previous)); }
  CDrawnClefs(const CDrawnClefs&) = delete;
  CDrawnClefs& operator=(const CDrawnClefs&) = delete;

 private:
  std::vector<const TTruthSymbol*> m_clefs;
  StartClefFunction m_previous;
};

// The key each stave's first measure owns in the page score, in page order;
// null for none. A line of the page starts with one of the page's systems.
inline std::vector<const CKeySignatureChunk*> StoredKeys(const CRecognitionHarness& harness) {
  std::vector<const CKeySignatureChunk*> keys;
  for (const CSystem* system : harness.Builder().GetPageSystems()) {
    for (int32_t k = 0; k < system->GetMeasureCount(); ++k) {
      const CMeasure* measure = system->GetMeasure(k);
      keys.push_back(measure && measure->OwnsKeySignature() ? measure->GetKeySignature() : nullptr);
    }
  }
  return keys;
}

inline TKeyTally TallyKeys(const CTruthPage& truth, bool clefsGiven = true) {
  TKeyTally tally;
  const CDrawnClefs clefs(truth, clefsGiven);
  const CRecognitionHarness harness(truth);
  EXPECT_TRUE(harness.StepsRan());
  const std::vector<const CKeySignatureChunk*> keys = StoredKeys(harness);
  for (const TTruthSymbol& drawn : truth.Symbols()) {
    if (drawn.kind != ETruthKind::kKeySignature) continue;
    if (clefsGiven || drawn.code >= 2) ++tally.drawn;
    const size_t n = static_cast<size_t>(drawn.stave);
    const CKeySignatureChunk* key = n < keys.size() ? keys[n] : nullptr;
    const int count = key ? key->GetCount() : 0;
    if (!clefsGiven && drawn.code < 2) {
      // A lone sign is never a key to the recognisers; a stave without a
      // key must stay without one.
      if (drawn.code == 0 && count != 0) ++tally.stray;
      continue;
    }
    if (drawn.code == 0) {
      if (count == 0) ++tally.right;
      else ++tally.wrongCount;
      continue;
    }
    if (!key) {
      ++tally.missing;
      continue;
    }
    const bool kind = key->GetKind() == (drawn.second ? kFlatKind : kSharpKind);
    tally.wrongKind += kind ? 0 : 1;
    tally.wrongCount += count == drawn.code ? 0 : 1;
    if (kind && count == drawn.code) ++tally.right;
  }
  return tally;
}

inline void ReportKeys(const std::string& what, const TKeyTally& t) {
  std::printf("[keys] %s: %d of %d right; missing %d, wrong count %d, wrong kind %d, on keyless staves %d\n",
              what.c_str(), t.right, t.drawn, t.missing, t.wrongCount, t.wrongKind, t.stray);
}

// The clean key pages of seeds 1 on.
inline TKeyTally CleanKeyPages(unsigned pages = 6) {
  TKeyTally tally;
  for (unsigned seed = 1; seed <= pages; ++seed) {
    tally.Add(TallyKeys(CTruthPage(300, seed, 6, 630, ETruthContent::kKeySignatures)));
  }
  ReportKeys("clean", tally);
  return tally;
}

inline TKeyTally RecogniserKeyPages(unsigned pages = 6) {
  TKeyTally tally;
  for (unsigned seed = 1; seed <= pages; ++seed) {
    tally.Add(TallyKeys(CTruthPage(300, seed, 6, 630, ETruthContent::kKeySignatures), false));
  }
  ReportKeys("recognisers alone, keys of two signs or more", tally);
  return tally;
}

inline TKeyTally DegradedKeyPages() {
  const TTruthDegradation kinds[] = {{1, 0, 0, 0, 1},    {0, 3000, 0, 0, 3},   {0, 0, 0.4, 0, 4},
                                     {1, 2000, -0.3, 0, 5}, {-1, 0, 0, 0, 6}, {0, 0, 0, 0.8, 7}};
  TKeyTally tally;
  unsigned seed = 40;
  for (const TTruthDegradation& degradation : kinds) {
    CTruthPage truth(300, seed++, 6, 630, ETruthContent::kKeySignatures);
    truth.Degrade(degradation);
    tally.Add(TallyKeys(truth));
  }
  ReportKeys("degraded", tally);
  return tally;
}

}  // namespace key_signatures_truth
