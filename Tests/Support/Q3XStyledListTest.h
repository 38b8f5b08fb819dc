// The base of tests that show list items under Xvfb: the client's style
// book, its English texts and a shown form holding one list box.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::test {

class TStyledListTest : public testing::Test {
 protected:
  explicit TStyledListTest(int AWidth = 420, int AHeight = 400) : FWidth(AWidth), FHeight(AHeight) {}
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
    FList = new ui::ListBox(FForm.get());
    FList->setParent(FForm.get());
    FList->setAlign(ui::Align::Client);
    ASSERT_TRUE(ui::test::ShowAndFocus(*FForm));
  }
  // Hides and frees the form, then runs ABeforeStrings (the factories'
  // finalization) before the texts go.
  void TearDownList(const std::function<void()>& ABeforeStrings) {
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
    if (ABeforeStrings) ABeforeStrings();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }

  int FWidth, FHeight;
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  ui::ListBox* FList = nullptr;
};

}  // namespace q3x::test
