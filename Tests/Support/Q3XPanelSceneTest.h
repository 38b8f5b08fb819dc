// The base of tests that show one meeting panel under Xvfb: the client's
// style book and its English texts, and a form for the panel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::test {

class TPanelSceneTest : public testing::Test {
 protected:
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
  }
  // After the panel was finalized: the form, then the texts.
  void TearDown() override {
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // A form of AWidth x AHeight holding AScene (the panel's root).
  void ShowPanel(ui::Control* AScene, int AWidth, int AHeight) {
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(60, 60, AWidth, AHeight);
    AScene->setParent(FForm.get());
    EXPECT_TRUE(ui::test::ShowAndFocus(*FForm));
    EXPECT_TRUE(ui::test::WaitFrame(*FForm));
  }

  std::unique_ptr<ui::Form> FForm;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
};

}  // namespace q3x::test
