#pragma once
// Moment invariants of the ink in one box of the run-length page: the
// centroid, raw and central moments up to order three and six invariants
// (the first as is, the others as square roots). Offsets are divided by half
// the box diagonal and sums by the black-pixel count, so the numbers depend
// on the box drawn about the ink as well as on the ink itself.

#include <cstdint>
#include <vector>

class CRleImage;

class CShapeMoments {
 public:
  explicit CShapeMoments(const CRleImage* page) : m_page(page) {}

  // The box's right and bottom are exclusive. Must come before any
  // invariant is read; a later call overwrites everything.
  void Compute(int left, int top, int right, int bottom);
  // The mean of (u/r)^p (v/r)^q over the black pixels of the box, u and v
  // the offsets from the box's middle; 0 for an empty box, one without ink
  // or one thinner than two pixels.
  double RawMoment(int p, int q);

  double Invariant1() const;
  double Invariant2Root() const;
  double Invariant3Root() const;
  double Invariant4Root() const;
  double Invariant5Root() const;
  double Invariant6Root() const;

  int BlackCount() const { return m_blackCount; }
  double CentroidX() const { return m_centroidX; }
  double CentroidY() const { return m_centroidY; }
  double Mu11() const { return m_mu11; }
  double Mu20() const { return m_mu20; }
  double Mu02() const { return m_mu02; }
  double Mu12() const { return m_mu12; }
  double Mu21() const { return m_mu21; }
  double Mu30() const { return m_mu30; }
  double Mu03() const { return m_mu03; }

 private:
  const CRleImage* m_page;
  // The box's pixels, row by row: 1 for ink.
  std::vector<uint8_t> m_ink;
  double m_radius = 0;
  double m_centroidX = 0;
  double m_centroidY = 0;
  int m_left = 0;
  int m_top = 0;
  int m_right = 0;
  int m_bottom = 0;
  int m_blackCount = 0;
  double m_m00 = 1.0;
  double m_M11 = 0, m_M20 = 0, m_M02 = 0, m_M03 = 0, m_M30 = 0, m_M12 = 0, m_M21 = 0;
  double m_mu11 = 0, m_mu20 = 0, m_mu02 = 0, m_mu12 = 0, m_mu21 = 0, m_mu30 = 0, m_mu03 = 0;
};
