// Runs in-process tests on Qt's offscreen platform, under a real TApplication.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "forms/application.h"

const char* const* const forms::MainIcon = nullptr;
const char* const forms::DesktopEntry = "forms-qt-test";

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  forms::TApplication application(argc, argv);
  forms::Application->Initialize();
  return RUN_ALL_TESTS();
}
