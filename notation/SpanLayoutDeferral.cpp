/*
 * Keeps a per-thread flag that only the outermost guard clears, so guards may nest without ending
 * the deferral early.
 */
#include "notation/SpanLayoutDeferral.h"

namespace {

thread_local bool t_deferringSpanLayouts = false;

}  // namespace

CSpanLayoutDeferral::CSpanLayoutDeferral() : m_outer(!t_deferringSpanLayouts) { t_deferringSpanLayouts = true; }

CSpanLayoutDeferral::~CSpanLayoutDeferral() {
  if (m_outer) t_deferringSpanLayouts = false;
}

bool AreSpanLayoutsDeferred() { return t_deferringSpanLayouts; }
