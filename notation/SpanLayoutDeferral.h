#pragma once
// A builder that lays out every span of the score once it is complete
// (a conversion's last step) has no use for the layout a tie or glissando
// gets when its second note joins: the shape is measured again in the bars'
// final widths. Within such a stretch the joining only places the span's
// segments. Kept per thread: a build runs on one.
//
//   CSpanLayoutDeferral deferral;
//   ... ties made ...
//   LayOutSpans(score);  // still the builder's own step

class CSpanLayoutDeferral {
 public:
  CSpanLayoutDeferral();
  ~CSpanLayoutDeferral();
  CSpanLayoutDeferral(const CSpanLayoutDeferral&) = delete;
  CSpanLayoutDeferral& operator=(const CSpanLayoutDeferral&) = delete;

 private:
  bool m_outer = false;
};

// True within a CSpanLayoutDeferral on this thread.
bool AreSpanLayoutsDeferred();
