// Stand-in for the stave analysers' time-signature test until the
// time-signature readers stand: it reads no time signature anywhere, so the
// key scan never stops for one.

#include "recognition/pipeline/PageRecognizer.h"

int CPageRecognizer::TestTimeSignatureAt(const TRleRect&, uint16_t*, const TStaveRecord&) const { return 0; }
