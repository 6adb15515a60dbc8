#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

// One value of an enumeration made from a list: its number and its name, as stored and written.
template <class E>
struct EnumValueCase {
  E value;
  int number;
  const char* name;
};

// Each value has its number and ToString gives its name.
template <class E>
void ExpectNumbersAndNames(std::initializer_list<EnumValueCase<E>> cases) {
  for (const EnumValueCase<E>& c : cases) {
    EXPECT_EQ(static_cast<int32_t>(c.value), c.number) << c.name;
    EXPECT_EQ(ToString(c.value), c.name);
  }
}
