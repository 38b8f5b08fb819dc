// Stand-ins for the meeting edition wizard's tests and benchmarks: pages
// whose input is always valid, a meeting service factory that gives none,
// service factories whose facades reach a stand-in server without a proxy,
// the application context with the user's feature switches, and a stage on
// a form that shows its scenes without animation.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Client/Src/impl/Q3XUserFeaturesManagerImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XFormStageView.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceImpl.h"
#include "WebServices/Async/impl/Q3XAsyncWebServiceManagerHelperImpl.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"

namespace q3x::meeting_edition_fakes {

// A page's frame: a rectangle and its content.
class TPageView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TPageView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// A page that takes every input: on a push request of the wizard it pushes
// the page asked for and selects it, on a pop request it pops itself. It
// keeps the scene model it was made with.
class TStandInPage : public TQ3XFinalizableWeakInterfacedObject,
                     public IQ3XSceneController,
                     public IQ3XPageSetListener {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XPageSetListener)
  TStandInPage(std::string AName, const Ptr<IQ3XStageController>& AStage, IInterfacePtr AModel)
      : FName(std::move(AName)), FStage(WeakRef(AStage)), Model(std::move(AModel)) {
    if (const Ptr<IQ3XPageSet> set = AStage->GetPageset()) set->AddListener(Ptr<IQ3XPageSetListener>(this));
  }
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FName; }
  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {}
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t, bool, bool) override {}
  void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& AName) override {
    const Ptr<IQ3XStageController> stage = Stage();
    if (AName == FName || !stage) return;
    stage->PushScene(AName, Model, true);
    ASender->SetSelectedKey(AName);
  }
  void PagesetPopScene(const Ptr<IQ3XPageSet>&, const std::string&) override {
    if (const Ptr<IQ3XStageController> stage = Stage()) stage->PopScene();
  }
  // What a page's Previous does: the previous page, else leave the stage.
  void Back() {
    const Ptr<IQ3XStageController> stage = Stage();
    if (!stage) return;
    if (const Ptr<IQ3XPageSet> set = stage->GetPageset(); set && set->NeedPreviousEnabled()) return;
    stage->PopScene();
  }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    if (const Ptr<IQ3XStageController> stage = Stage())
      if (const Ptr<IQ3XPageSet> set = stage->GetPageset())
        set->RemoveListener(Ptr<IQ3XPageSetListener>(this));
    FinalizeIntf(FView);
  }

 private:
  Ptr<IQ3XStageController> Stage() const {
    Ptr<IQ3XStageController> s;
    WeakRefGetAs(FStage, s);
    return s;
  }
  std::string FName;
  Ptr<IQ3XWeakRef> FStage;
  Ptr<IQ3XSceneView> FView = Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TPageView>());

 public:
  IInterfacePtr Model;
};

class TStandInPageFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  explicit TStandInPageFactory(std::string AName) : FName(std::move(AName)) {}
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>& AStage) override {
    return MakeAs<IQ3XSceneController, TStandInPage>(FName, AStage, AModel);
  }

 private:
  std::string FName;
};

// Registers a stand-in page under each name.
inline void RegisterStandInPages(TQ3XGenericSceneFactory& ARegistry,
                                 std::initializer_list<std::string> ANames) {
  for (const std::string& name : ANames)
    ARegistry.RegisterFactory(name, MakeAs<IQ3XSceneFactory, TStandInPageFactory>(name));
}

class TNoServiceFactory : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  Ptr<IQ3XAsyncService> CreateAsyncService() override { return nullptr; }
};

class TFixedRetrievers final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    return MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  }
};

// New facades TFacade of one service over clients of TWsFactory, without a
// proxy, their calls run on APool.
template <class TFacade, class TWsFactory>
class TWebServices final : public TInterfacedObject, public IQ3XAsyncServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceFactory)
  explicit TWebServices(Ptr<IQ3XThreadPool> APool) : FPool(std::move(APool)) {}
  Ptr<IQ3XAsyncService> CreateAsyncService() override {
    const Ptr<IQ3XAsyncWebServiceManagerHelper> helper =
        MakeAs<IQ3XAsyncWebServiceManagerHelper, TQ3XAsyncWebServiceManagerHelperImpl>(
            MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>(),
            MakeAs<IQ3XWebServiceFactory, TWsFactory>(
                MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>(),
                MakeAs<IQ3XProxySettingsRetrieverFactory, TFixedRetrievers>()),
            CreateProxySettingsCache(), GetMainAsyncCallSender());
    return MakeAs<IQ3XAsyncService, TFacade>(
        helper, MakeAs<IQ3XAsyncServiceOperationFactory, TQ3XAsyncServiceOperationFactory>(helper, FPool));
  }

 private:
  Ptr<IQ3XThreadPool> FPool;
};

// An application context whose "FeaturesManager" holds ASwitches.
inline Ptr<IQ3XApplicationContext> FeaturesContext(const std::map<std::string, std::string>& ASwitches) {
  const Ptr<IQ3XApplicationContext> context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  auto features = Make<TQ3XUserFeaturesManager>(false);
  IQ3XStrStrMapPtr map = NewUStrUStrMap();
  for (const auto& [k, v] : ASwitches) map->AddOrSetValue(k, v);
  features->SetFeatures(map);
  context->AddContextObject(cCtxFeaturesManager, IInterfacePtr(Ptr<IQ3XUserFeaturesManager>(features)));
  return context;
}

// What a scene test under the private X server needs: the view layer, the
// default style book and the client's English texts from the source tree;
// the program folder is given back at the end.
class TSceneTestSession {
 public:
  TSceneTestSession() = default;
  TSceneTestSession(const TSceneTestSession&) = delete;
  TSceneTestSession& operator=(const TSceneTestSession&) = delete;
  ~TSceneTestSession() {
    FStrings.reset();
    if (FStarted) TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // False when the X server, the view layer, the style book or the texts
  // cannot be had.
  bool Start() {
    if (!test::GtkSession().Session.Ready() || !ui::test::StartApp()) return false;
    UIFrameworkInitialize();
    ui::StyleBook book;
    if (!book.loadFromText(ui::DefaultStyleText())) return false;
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    FStarted = true;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    if (!FStrings->DataModuleCreate()) return false;
    SetLanguage(wlEn);
    return true;
  }

 private:
  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  bool FStarted = false;
};

// A stage on AForm with the scenes of ARegistry, shown without animation.
inline Ptr<TQ3XStageController> NewFormStage(ui::Form& AForm, const Ptr<TQ3XGenericSceneFactory>& ARegistry) {
  const Ptr<IQ3XFmxStageView> view = Make<test::TFormStageView>(AForm);
  return Make<TQ3XStageController>(
      view, Make<TQ3XSceneStack>(), ARegistry,
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      false);
}

}  // namespace q3x::meeting_edition_fakes
