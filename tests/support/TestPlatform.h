// Test fixture base: every test starts with a fresh scripted platform and clean engine state.
#pragma once

#include "engine/platform/ScriptedPlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

// Keys by name for scripts (USB HID usage codes).
constexpr int kKeyA = 4;
constexpr int kKeyQ = 20;
constexpr int kKeyM = 16;
constexpr int kKeyP = 19;
constexpr int kKeyReturn = 40;
constexpr int kKeyEscape = 41;
constexpr int kKeySpace = 44;
constexpr int kKeyRight = 79;
constexpr int kKeyLeft = 80;
constexpr int kKeyDown = 81;
constexpr int kKeyUp = 82;
constexpr int kKeyLeftCtrl = 224;
constexpr int kKeyLeftShift = 225;

// A fresh temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Installs a scripted platform without video. Restores the default platform afterwards.
class ScriptedTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<platform::ScriptedPlatform> os;
};

} // namespace testing_support
