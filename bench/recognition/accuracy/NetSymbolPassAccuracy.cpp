// The net pass over the leftovers of the other passes on clean, turned and
// thickened drawn pages: what it places must be what was drawn there.

#include <gtest/gtest.h>

#include "recognition/classifiers/nets/NetSymbolPassWholeWay.h"

namespace {

using netpass::NetSymbolPassWholeWay;
using netpass::TWholeWayCase;

INSTANTIATE_TEST_SUITE_P(Pages, NetSymbolPassWholeWay,
                         // With the page erased and scanned again before the second signs
                         // pass, the clean and turned pages leave the net pass nothing it
                         // knows; there it must place nothing wrongly.
                         ::testing::Values(TWholeWayCase{"clean", {}, 0}, TWholeWayCase{"turned", {0, 0, 0.4, 0, 3}, 0},
                                           // Thicker, the page leaves the net pass only accidentals
                                           // whose heads the other passes gave them already.
                                           TWholeWayCase{"thick", {1, 0, 0, 0, 3}, 0}),
                         [](const ::testing::TestParamInfo<TWholeWayCase>& info) { return info.param.name; });

}  // namespace
