#pragma once
// Every change to a score or MIDI document is made by an operation. An
// operation applies its change, builds its own inverse, and may absorb the
// operation that follows it in the same group.

#include <cstdint>
#include <memory>
#include <string>

class CVarentolio4Doc;

class COperation {
 public:
  COperation() = default;
  explicit COperation(std::string name) : m_name(std::move(name)) {}
  explicit COperation(uint32_t commandId) : m_commandId(commandId) {}
  COperation& operator=(const COperation&) = delete;
  virtual ~COperation() = default;

  // Applied after this operation, the inverse restores the state before it.
  [[nodiscard]] virtual std::unique_ptr<COperation> CreateInverse() const = 0;
  // False when a target cannot be found or the change was refused.
  [[nodiscard]] virtual bool Apply() = 0;
  // True when this operation, already recorded, can absorb next, which
  // follows it in the same group.
  virtual bool CanMerge(const COperation& next) const {
    (void)next;
    return false;
  }
  // Equal for any two operations of which one can absorb the other, so that
  // a group looks for a partner only among the operations of the same key.
  virtual uint64_t GetMergeKey() const { return m_mergeKind; }
  // Makes this operation end where next ends. The caller destroys next when
  // this returns true.
  [[nodiscard]] virtual bool Merge(const COperation& next) {
    (void)next;
    return false;
  }
  // Called when the operation joins a group and after each time the group
  // applies it: nothing found during one application is trusted in the next.
  virtual void Prepare() {}
  // The document the operation works on; groups take none.
  virtual void SetContext(CVarentolio4Doc* document) { (void)document; }

  const std::string& GetName() const { return m_name; }
  uint32_t GetCommandId() const { return m_commandId; }
  uint32_t GetMergeKind() const { return m_mergeKind; }

 protected:
  // Only an operation copies itself, to build an inverse that names the same
  // target.
  COperation(const COperation&) = default;

  void SetName(std::string name) { m_name = std::move(name); }
  void SetMergeKind(uint32_t kind) { m_mergeKind = kind; }

 private:
  std::string m_name;
  uint32_t m_commandId = 0;
  uint32_t m_mergeKind = 0;
};

// One undoable step.
class CAtomOperation : public COperation {
 public:
  using COperation::COperation;

  void SetContext(CVarentolio4Doc* document) override = 0;
  // True when both merge kinds are equal and not 0; the atom bases also
  // require the same target.
  virtual bool IsSameAs(const COperation& other) const;
};
