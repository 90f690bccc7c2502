#pragma once
// A step that sets one value of one target and remembers the value it
// replaces. The target is found again from the operation's id path on every
// application; the inverse is the same step with the two values swapped.
//
// Derived supplies, without virtual dispatch:
//   Target* FindTarget();                        // null when the target is gone
//   void Store(Target& target, const Value& v);  // writes the value; a Store
//                                                // that answers bool may refuse
// A Store that is static also gives the step its direct form, ApplyDirect.
// Derived may hide, to merge on another rule than "next starts where this ends":
//   bool Continues(const Derived& next) const;

#include <concepts>
#include <memory>
#include <utility>

#include "editing/undo/Operation.h"

template <typename Derived, typename Base, typename Target, typename Value>
class TValueChangeOperation : public Base {
 public:
  bool Apply() override {
    auto& self = static_cast<Derived&>(*this);
    Target* target = self.FindTarget();
    if (!target) return false;
    if constexpr (std::same_as<decltype(self.Store(*target, m_new)), bool>) {
      return self.Store(*target, m_new);
    } else {
      self.Store(*target, m_new);
      return true;
    }
  }

  std::unique_ptr<COperation> CreateInverse() const override {
    std::unique_ptr<Derived> inverse(new Derived(static_cast<const Derived&>(*this)));
    std::swap(inverse->m_new, inverse->m_old);
    // Objects found for this step are not trusted by its inverse.
    inverse->Prepare();
    return inverse;
  }

  // A step with a merge kind absorbs the next step of its class on the same
  // target that continues it.
  bool CanMerge(const COperation& next) const override {
    const auto* change = dynamic_cast<const Derived*>(&next);
    return change && this->IsSameAs(next) && static_cast<const Derived&>(*this).Continues(*change);
  }

  bool Merge(const COperation& next) override {
    if (!CanMerge(next)) return false;
    m_new = static_cast<const Derived&>(next).m_new;
    return true;
  }

  // The direct form of a step whose Store needs nothing of the step: the
  // value stored on the object at hand (see Change.h).
  static void ApplyDirect(Target* target, const Value& value)
    requires requires(Target& object) { Derived::Store(object, value); }
  {
    Derived::Store(*target, value);
  }

  const Value& GetNewValue() const { return m_new; }
  const Value& GetOldValue() const { return m_old; }

  // By default the next step continues this one when it starts where this
  // one ends.
  bool Continues(const Derived& next) const {
    if constexpr (std::equality_comparable<Value>) {
      return next.m_old == m_new;
    } else {
      (void)next;
      return false;
    }
  }

 protected:
  // Any further arguments construct the base, which names the target.
  template <typename... BaseArgs>
  TValueChangeOperation(Value newValue, Value oldValue, BaseArgs&&... baseArgs)
      : Base(std::forward<BaseArgs>(baseArgs)...), m_new(std::move(newValue)), m_old(std::move(oldValue)) {}
  TValueChangeOperation(const TValueChangeOperation&) = default;

  Value m_new;
  Value m_old;
};
