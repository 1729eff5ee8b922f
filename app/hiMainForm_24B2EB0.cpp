#include "app/hiMainForm_24B2EB0.h"

#include "scheme/connection/hiChildPanel_2519080.h"
#include "scheme/exchange/hiChildGroupBox_2519EF0.h"
#include "scheme/exchange/hiChildPanel_2519760.h"

TClassMainForm_24B2EB0::TClassMainForm_24B2EB0() {
  MainForm = Make<THIMainForm>();
  MainForm->Caption = "TCP-\xF2\xE5\xF0\xEC\xE8\xED\xE0\xEB";  // TCP-терминал
  MainForm->Place(20, 105, 600, 400);
  MainForm->Init();

  ControllerBox = Make<THIMultiElement>(MainForm, this, 4, 0);
  ExchangeBox = Make<THIMultiElement>(MainForm, this, 1, 2);
  ReceptionBox = Make<THIMultiElement>(MainForm, this, 0, 0);

  MainLayout = Make<THIVBoxLayout>(MainForm);
  MainLayout->Margin = 1;
  MainLayout->Spacing = 0;

  SizeLimiter = Make<THIMinMaxSize>(MainForm);
  SizeLimiter->MinWidth = 600, SizeLimiter->MinHeight = 400;
  SizeLimiter->MaxLeft = 0, SizeLimiter->MaxTop = 0;
  SizeLimiter->Attach();

  ControllerBox->Outputs[0] = LinkTo<&THIMultiElement::PortEvent>(ReceptionBox, 0);  // Incoming
  ControllerBox->Outputs[1] = LinkTo<&THIMultiElement::PortEvent>(ExchangeBox, 1);   // ListReset
  ControllerBox->Outputs[2] = LinkTo<&THIMultiElement::PortEvent>(ExchangeBox, 0);   // ListItem
  ControllerBox->Outputs[3] = LinkTo<&THIMultiElement::PortEvent>(ExchangeBox, 2);   // LinkState
  ExchangeBox->Outputs[0] = LinkTo<&THIMultiElement::PortEvent>(ControllerBox, 0);   // Transmit
  ExchangeBox->DataInputs[0] = LinkTo<&THIMultiElement::PortData>(ControllerBox, 0); // Role
  ExchangeBox->DataInputs[1] = LinkTo<&THIMultiElement::PortData>(ControllerBox, 1); // ConnectionCount

  ControllerBox->SetFactory(ChildFactory<TClassChildPanel_2519080>);
  ExchangeBox->SetFactory(ChildFactory<TClassChildPanel_2519760>);
  ReceptionBox->SetFactory(ChildFactory<TClassChildGroupBox_2519EF0>);

  MainLayout->Attach();
  ui::EnableKeyboardNavigation(MainForm->Handle());
}
