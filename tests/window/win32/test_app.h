#pragma once
// One App for the whole test program, as a program has, and a fixture with a window of it.

#include <gtest/gtest.h>

#include "window/app.h"
#include "window/window.h"

namespace ostiv::test {

win::App& TestApp();

class Win32WindowTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  win::Window* window = nullptr;
};

}  // namespace ostiv::test
