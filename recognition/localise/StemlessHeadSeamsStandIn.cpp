// Stand-in for the beam-mode head search along a stem: until it stands, an
// imaginary stem at a group's edge keeps no heads unless a search was set in
// its place, so a group of stemless hits yields nothing. The expected width
// is the head search's own rule.

#include <utility>

#include "recognition/localise/StaveParams.h"
#include "recognition/localise/StemlessHeadSeams.h"
#include "recognition/recognisers/LocStem.h"

namespace {

BeamedHeadSearchFunction& BeamedHeadSearch() {
  static BeamedHeadSearchFunction search;
  return search;
}

}  // namespace

BeamedHeadSearchFunction SetBeamedHeadSearch(BeamedHeadSearchFunction search) {
  return std::exchange(BeamedHeadSearch(), std::move(search));
}

int SearchStemHeadsBeamed(CLocStem& stem, CStaveParams* params) {
  stem.beamMode = 1;
  return BeamedHeadSearch() ? BeamedHeadSearch()(stem, params) : 0;
}

int ExpectedFilledHeadWidth(const CStaveParams& params) { return params.GetAverage1() * 9 / 8; }
