#include <gtest/gtest.h>

#include "platform/ui.h"

// Every test program runs with the application object of the window library, as the program does.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ui::InitApplication(argc, argv);
  return RUN_ALL_TESTS();
}
