#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vcl/Forms.h"

namespace {

// Notes its own destruction by name.
class Logged : public TComponent {
 public:
  Logged(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), name_(std::move(name)), log_(log) {}
  ~Logged() override { log_.push_back(name_); }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

TEST(Components, OwnerDestroysWhatItOwnsLastCreatedFirst) {
  std::vector<std::string> log;
  {
    Logged owner(nullptr, "owner", log);
    new Logged(&owner, "first", log);
    auto* second = new Logged(&owner, "second", log);
    new Logged(second, "grandchild", log);
  }
  // Each notes itself before its own components go.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "second", "grandchild", "first"}));
}

TEST(Components, ComponentDestroyedAloneLeavesItsOwner) {
  std::vector<std::string> log;
  Logged owner(nullptr, "owner", log);
  auto* child = new Logged(&owner, "child", log);
  ASSERT_EQ(owner.Components().size(), 1u);
  delete child;
  EXPECT_TRUE(owner.Components().empty());
  EXPECT_EQ(log, std::vector<std::string>{"child"});  // not destroyed twice when the owner goes
}

TEST(Components, ControlsJoinAndLeaveTheirFormInCreationOrder) {
  TForm form(nullptr);
  auto* a = new TBitBtn(&form);
  auto* b = new TBitBtn(&form);
  auto* c = new TBitBtn(&form);
  EXPECT_EQ(form.Controls(), (std::vector<TControl*>{a, b, c}));
  EXPECT_EQ(b->Owner(), &form);
  EXPECT_EQ(b->Parent(), &form);
  delete b;
  EXPECT_EQ(form.Controls(), (std::vector<TControl*>{a, c}));
}

TEST(Components, ClickPassesTheButtonAsSender) {
  TForm form(nullptr);
  auto* button = new TBitBtn(&form);
  std::vector<TObject*> senders;
  button->OnClick = [&](TObject* Sender) { senders.push_back(Sender); };
  button->Click();
  button->Click();
  EXPECT_EQ(senders, (std::vector<TObject*>{button, button}));
}

TEST(Components, ClickWithoutHandlerDoesNothing) {
  TForm form(nullptr);
  auto* button = new TBitBtn(&form);
  EXPECT_NO_THROW(button->Click());
}

TEST(Components, ClickLetsTheHandlersErrorThrough) {
  // Showing it is the event loop's business, not the button's.
  TForm form(nullptr);
  auto* button = new TBitBtn(&form);
  button->OnClick = [](TObject*) { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(button->Click(), std::runtime_error);
}

}  // namespace
