#include <exception>
#include <string>
#include <vector>

#include "app/main_window_scheme.h"
#include "elements/link.h"
#include "platform/ui.h"

int main(int argc, char** argv) {
  // The toolkit may take its own options out of argv; the switch is looked for in the command line
  // as it was given.
  const std::vector<std::string> arguments(argv, argv + argc);
  ui::InitApplication(argc, argv);
  try {
    if (arguments.size() > 1 && arguments[1] == "/ih") {
      ui::MessageBox(nullptr, "\xD1\xE4\xE5\xEB\xE0\xED\xEE \xE2 Linkweave.", "Linkweave Info",  // Сделано в Linkweave.
                     ui::BoxIcon::None, false);
      return 0;
    }
    auto* scheme = new MainWindowScheme();
    RunStartStep();
    ui::RunMessageLoop();
    delete scheme;
  } catch (const std::exception& fault) {
    ui::FatalFault(fault.what());
  }
  return 0;
}
