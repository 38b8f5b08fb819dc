// The base of the contact scenes' tests under Xvfb: the client's style
// book, its English texts and a form for the scene's frame; the scene's
// controller is finalized before the texts go.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XSceneController.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::test {

class TContactSceneTest : public testing::Test {
 protected:
  TContactSceneTest(int AWidth, int AHeight) : FWidth(AWidth), FHeight(AHeight) {}
  void SetUp() override {
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(100, 100, FWidth, FHeight);
  }
  void TearDown() override {
    if (Controller) FinalizeIntf(Controller);
    Controller = nullptr;
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // The controller's frame as a TView, shown filling the form.
  template <class TView>
  TView* ShowView() {
    auto* view = dynamic_cast<TView*>(Controller->GetSceneView().get());
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    view->setParent(FForm.get());
    view->setAlign(ui::Align::Client);
    EXPECT_TRUE(ui::test::ShowAndFocus(*FForm));
    return view;
  }

  int FWidth, FHeight;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  Ptr<IQ3XSceneController> Controller;
};

}  // namespace q3x::test
