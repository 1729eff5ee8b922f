#include "app/main_window_scheme.h"

#include "scheme/connection/controller_panel.h"
#include "scheme/exchange/exchange_panel.h"
#include "scheme/exchange/reception_group.h"

MainWindowScheme::MainWindowScheme() {
  Window = Make<MainWindow>();
  Window->Caption = "TCP-\xF2\xE5\xF0\xEC\xE8\xED\xE0\xEB";  // TCP-терминал
  Window->Place(20, 105, 600, 400);
  Window->Init();

  ControllerBox = Make<Container>(Window, this, 4, 0);
  ExchangeBox = Make<Container>(Window, this, 1, 2);
  ReceptionBox = Make<Container>(Window, this, 0, 0);

  MainLayout = Make<VBoxLayout>(Window);
  MainLayout->Margin = 1;
  MainLayout->Spacing = 0;

  SizeLimiter = Make<SizeLimits>(Window);
  SizeLimiter->MinWidth = 600, SizeLimiter->MinHeight = 400;
  SizeLimiter->MaxLeft = 0, SizeLimiter->MaxTop = 0;
  SizeLimiter->Attach();

  ControllerBox->Outputs[0] = LinkTo<&Container::PortEvent>(ReceptionBox, 0);   // Incoming
  ControllerBox->Outputs[1] = LinkTo<&Container::PortEvent>(ExchangeBox, 1);    // ListReset
  ControllerBox->Outputs[2] = LinkTo<&Container::PortEvent>(ExchangeBox, 0);    // ListItem
  ControllerBox->Outputs[3] = LinkTo<&Container::PortEvent>(ExchangeBox, 2);    // LinkState
  ExchangeBox->Outputs[0] = LinkTo<&Container::PortEvent>(ControllerBox, 0);    // Transmit
  ExchangeBox->DataInputs[0] = LinkTo<&Container::PortData>(ControllerBox, 0);  // Role
  ExchangeBox->DataInputs[1] = LinkTo<&Container::PortData>(ControllerBox, 1);  // ConnectionCount

  ControllerBox->SetFactory(ChildFactory<ControllerPanel>);
  ExchangeBox->SetFactory(ChildFactory<ExchangePanel>);
  ReceptionBox->SetFactory(ChildFactory<ReceptionGroup>);

  MainLayout->Attach();
  ui::EnableKeyboardNavigation(Window->Handle());
}
