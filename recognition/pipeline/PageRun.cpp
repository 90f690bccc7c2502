#include "recognition/pipeline/PageRun.h"

#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/symbols/LocPage.h"

CPageRun::CPageRun(CPageRecognizer& recogniser) : m_recogniser(recogniser), m_interrupted(recogniser.m_page) {
  m_state.locPage.reset(new CLocPage(&m_state.rleImage, &m_state.staveTableHolder, &recogniser));
  m_recogniser.m_page = &m_state;
}

CPageRun::~CPageRun() { m_recogniser.m_page = m_interrupted; }
