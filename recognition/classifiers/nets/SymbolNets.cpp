/*
 * Ties each net kind to its table row and to the weights linked under the row's name; both are
 * found once, in the constructor, and the accessors only read them.
 */
#include "recognition/classifiers/nets/SymbolNets.h"

#include <cassert>

#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/NetExceptions.h"
#include "recognition/classifiers/nets/SymbolNetTable.h"

namespace morvane {

namespace {

const TSymbolNetRow& SymbolNetRowOf(ENetKind kind) {
  const auto row = static_cast<size_t>(kind);
  assert(row < GetSymbolNetTable().size());
  return GetSymbolNetTable()[row];
}

const TCompiledNetTable* LinkedTableOf(const TSymbolNetRow& row) {
  // A hook that is set replaces the compiled tables: when it finds nothing, they are not searched.
  const NetTableLookupFn lookup = NetTableLookupHook().Get();
  return lookup ? lookup(row.name) : FindCompiledNetTable(row.name);
}

}  // namespace

// m_table is found through m_row, so m_row has to stay declared before it in the class.
CTabledNet::CTabledNet(ENetKind kind, bool loadNow)
    : m_kind(kind), m_row(SymbolNetRowOf(kind)), m_table(LinkedTableOf(m_row)) {
  // Load is virtual through the table accessors, which this class gives, so
  // it may run here.
  if (loadNow) (void)Load();  // true or a throw
}

int CTabledNet::GetClassCount() const { return m_row.classCount; }

int CTabledNet::GetClassId(int output) const {
  assert(output >= 0 && output < m_row.classCount);
  return m_row.classIds[output];
}

void CTabledNet::GetDataPath(std::string& path) const { path = DataPathFor(m_row.name); }

int CTabledNet::GetWeightCount() const { return m_table ? m_table->count : 0; }

const float* CTabledNet::GetWeights() const { return m_table ? m_table->weights : nullptr; }

}  // namespace morvane
