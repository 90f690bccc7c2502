#pragma once
// Sorting needs a strict weak order: nothing goes before itself, no pair goes
// before the other both ways, and both going-before and equivalence are
// transitive. Checks all of it over every triple of the given items.

#include <gtest/gtest.h>

#include <vector>

template <typename T, typename Order>
void ExpectStrictWeakOrder(const std::vector<T*>& items, Order order) {
  auto equivalent = [&](T* a, T* b) { return !order(a, b) && !order(b, a); };
  for (T* a : items) {
    EXPECT_FALSE(order(a, a));
    for (T* b : items) {
      if (order(a, b)) {
        EXPECT_FALSE(order(b, a));
      }
      for (T* c : items) {
        if (order(a, b) && order(b, c)) {
          EXPECT_TRUE(order(a, c));
        }
        if (equivalent(a, b) && equivalent(b, c)) {
          EXPECT_TRUE(equivalent(a, c));
        }
      }
    }
  }
}
