/*
 * Collects the steps of one command, replays them in order and builds the group that undoes them.
 * Add fills both the child list and an index of merge candidates by key. Apply carries on past a
 * failing child, while ApplyWhole rolls back. Inverses are best taken after applying, since a step
 * such as COpNoteDel records what its inverse needs only in Apply.
 */
#include "editing/undo/MultiOperation.h"

void CMultiOperation::Add(std::unique_ptr<COperation> operation) {
  if (!operation) return;
  operation->Prepare();
  const uint32_t kind = operation->GetMergeKind();
  // Kind 0 never merges, so such a step gets no entry among the candidates.
  if (kind == 0) {
    m_children.push_back(std::move(operation));
    return;
  }
  std::vector<std::size_t>& candidates = m_mergeCandidates[operation->GetMergeKey()];
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    COperation& child = *m_children[*it];
    if (child.GetMergeKind() != kind || !child.CanMerge(*operation)) continue;
    // A child that accepted but could not merge keeps the operation apart.
    if (!child.Merge(*operation)) break;
    child.Prepare();
    return;
  }
  // Taken before the push, the size is the new child's index; it stays valid because children are
  // only appended.
  candidates.push_back(m_children.size());
  m_children.push_back(std::move(operation));
}

bool CMultiOperation::Apply() {
  bool complete = true;
  for (const auto& child : m_children) {
    if (!child->Apply()) complete = false;
    child->Prepare();
  }
  return complete;
}

bool CMultiOperation::ApplyWhole() {
  std::size_t applied = 0;
  for (; applied < m_children.size(); ++applied) {
    COperation& child = *m_children[applied];
    const bool done = child.Apply();
    child.Prepare();
    if (!done) break;
  }
  if (applied == m_children.size()) return true;
  // If child 2 fails, applied is 2, so child 1 is taken back first and then child 0; the failed
  // child is not inverted.
  while (applied > 0) {
    COperation& child = *m_children[--applied];
    // Each child was just applied, so its inverse finds its targets.
    if (std::unique_ptr<COperation> inverse = child.CreateInverse()) (void)inverse->Apply();
  }
  return false;
}

std::unique_ptr<CMultiOperation> CMultiOperation::CreateInverseGroup() const {
  auto inverse = std::make_unique<CMultiOperation>(GetName() + " - inverted");
  for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
    inverse->Add((*it)->CreateInverse());
  }
  return inverse;
}
