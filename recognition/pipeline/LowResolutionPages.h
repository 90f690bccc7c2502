#pragma once
// Pages of low resolution made larger before they are recognised: the
// recogniser's lengths and tests are those of pages of 300 dpi (a staff
// space of about 20 pixels), and a page of 150 dpi or a little more, as
// phones and fast scans give, has too few pixels a staff space for them. At
// 200 dpi they hold (measured on printed and drawn pages): such a page
// stays as it is.

class CRecogItem;

// Resolutions (in whole dpi) from this up to below kEnlargedBelow are
// enlarged to kEnlargedDpi; a lower one is taken to be no resolution at all.
constexpr long kLowestEnlargedDpi = 100;
constexpr long kEnlargedBelow = 200;
constexpr double kEnlargedDpi = 300;

// Enlarges the item's grey page (ink 0, paper 255) to kEnlargedDpi when its
// resolution (the mean of both, rounded) lies in the enlarged range, and makes the
// bilevel page again from it; scale receives how many times larger the
// page became (1 when it stays). False when the page was to be enlarged but
// could not be; it is then left as it was.
bool EnlargeLowResolutionPage(CRecogItem& item, double& scale);
