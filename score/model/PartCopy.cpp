// Copying a part's music into another part's grid, for pasted and cloned
// parts.

#include "editing/undo/EditLevel.h"
#include "score/model/Part.h"
#include "score/model/PasteOptions.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int kHeaderParams[] = {kPartShowTitle, kPartShowComposer, kPartTitleOffset, kPartComposerOffset};

// A clone stands for the whole part: it takes the part's name, its
// first-page header and its page layout as well as its music.
void CopyPartSettings(const CPart& source, CPart& target, CEditTransaction& transaction) {
  if (target.GetName() != source.GetName()) target.SetName(transaction, source.GetName());
  for (int index : kHeaderParams) {
    if (target.GetParam(index) != source.GetParam(index)) target.ChangeParam(transaction, index, source.GetParam(index));
  }
  if (!(target.GetLayout() == source.GetLayout())) target.SetPageTemplates(transaction, source.GetLayout());
}

}  // namespace

void CPart::CopyInto(CSystemManager& target, int32_t index, CEditTransaction& transaction,
                     CPasteAssociationsMap& staffMap, TPasteOptions* options) const {
  if (!m_grid) return;
  CEditLevel level(transaction, 0);
  m_grid->CopyInto(target, index, transaction, staffMap, options);
  CPart* part = target.GetPart();
  if (part && part != this && (!options || options->wholeCopy)) CopyPartSettings(*this, *part, transaction);
}
