#pragma once
// String-table texts with numbers in their places.

#include <initializer_list>
#include <string>

// The text of an id with its "%d" and "%i" places taking the numbers in
// order; the table's texts are never used as formats of their own.
std::string LoadStringWithNumbers(long id, std::initializer_list<long> numbers);
