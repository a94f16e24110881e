// The main window: three buttons that allow, block or remove the suite's
// firewall rules, each answering with one message box.
#pragma once

#include "vcl/Forms.h"

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* Owner);

  TBitBtn* AllowBitBtn;
  TBitBtn* BlockBitBtn;
  TBitBtn* RemoveBitBtn;

  void AllowBitBtnClick(TObject* Sender);
  void BlockBitBtnClick(TObject* Sender);
  void RemoveBitBtnClick(TObject* Sender);
};

extern TMainForm* MainForm;
