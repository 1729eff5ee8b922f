#include "platform/ui.h"

int main(int argc, char** argv) {
  ui::InitApplication(argc, argv);
  return 0;
}
