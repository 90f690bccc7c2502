/*
 * Fills the caller's play order through an unroller that lives for this one call.
 */
#include "score/model/Part.h"
#include "score/playorder/PlayOrder.h"
#include "score/playorder/RepeatUnroller.h"

void CPart::BuildPlayOrder(TPlayOrder& order) const {
  CRepeatUnroller unroller(this);
  unroller.Run(order);
}
