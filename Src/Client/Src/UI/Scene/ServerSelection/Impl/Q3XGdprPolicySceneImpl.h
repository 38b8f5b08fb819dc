// The privacy policy scene ("gdprPolicySCene"): the server's text on the
// processing of personal data, asked without credentials while an account
// is created, shown as HTML in the theme's colours, with a link to the
// server's privacy page.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Packages/UI/Web/Q3XUIHtmlView.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncUserServiceEx.h"
#include "WebServices/RESTUsers.h"

namespace q3x {

// GetSceneName returns this text, so code that finds the scene by name must repeat it exactly,
// including the capital C in the middle.
inline constexpr const char* kGdprPolicySceneName = "gdprPolicySCene";

// The largest privacy policy page shown.
inline constexpr size_t kGdprPolicyMaxBytes = size_t{4} << 20;

// The style sheet of the policy text: the three colour texts (empty when
// the style has none) and the desktop's font family (empty: none named),
// in one run without separators.
std::string GdprPolicyCss(const std::string& ABodyColor, const std::string& ALinkColor,
                          const std::string& AHoverColor, const std::string& AFontFamily);

// What the view may ask of its controller. Neither call returns a result: text and link visibility
// travel back through SetPolicyText and ShowPrivacyURL of the view interface.
struct IQ3XGdprPolicySceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XGdprPolicySceneController, IQ3XSceneController, "{4C8E2A61-7B3D-4F90-A5E1-9D2C6B0F3A17}")
  virtual void OpenPrivacyURL() = 0;
  virtual void RequestTextUpdate() = 0;
};

struct IQ3XGdprPolicyView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XGdprPolicyView, IQ3XSceneView, "{B17F5D29-0E4A-4C6B-8A3D-2F9E1C7B5D40}")
  virtual void SetPolicyText(const std::string& AText) = 0;
  virtual void GiveFocus() = 0;
  virtual void ShowPrivacyURL(bool AVisible) = 0;
};

// The controller keeps this view with a counted pointer while the view keeps the controller
// weakly, which leaves no ownership cycle between the two.
class TQ3XGdprPolicyFmxSceneView final : public TQ3XColumnSceneView, public IQ3XGdprPolicyView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XGdprPolicyView)
  TQ3XGdprPolicyFmxSceneView(bool AIsForSignup, const Ptr<IQ3XHelpService>& AHelpService);
  ~TQ3XGdprPolicyFmxSceneView() override;
  // Separate from the constructor because the controller's own constructor takes the view, so the
  // view has to exist first.
  void SetController(const Ptr<IQ3XGdprPolicySceneController>& AController);
  void SetPolicyText(const std::string& AText) override;
  // Empty on purpose of the interface: the controller's Activate calls it each time the scene
  // becomes active, and this view leaves the focus where it is.
  void GiveFocus() override {}
  void ShowPrivacyURL(bool AVisible) override;
  void Finalize() override;

  ui::HtmlView* PolicyPanel() const { return FGdprPolicyPanel; }
  ui::Control* PrivacyLayout() const { return FPrivacyLayout; }

 private:
  // The policy panel gets its style: one more sheet with the theme's colours.
  void StylePolicy();
  void LinkClicked(const std::string& AURL);
  // Gives a counted pointer, which keeps the controller alive while the caller uses it. Since
  // FController is weak, callers have to allow for null.
  Ptr<IQ3XGdprPolicySceneController> Controller();
  ui::Label* FAboutPolicyLbl;
  ui::HtmlView* FGdprPolicyPanel;
  ui::Layout* FPrivacyLayout;
  ui::Label* FPrivacyLabel;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XHelpService> FHelpService;
  bool FIsForSignup;
  uint64_t FStyleListener = 0;
};

// Ties one policy view to the user service. The stage is held weakly and the view strongly; of the
// scene's life cycle hooks Activate alone does something, so preparing, leaving, showing or hiding
// the scene has no effect here.
class TQ3XGdprPolicySceneController final : public TQ3XFinalizableWeakInterfacedObject,
                                            public IQ3XGdprPolicySceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XGdprPolicySceneController)
  TQ3XGdprPolicySceneController(const Ptr<IQ3XStageController>& AStageController,
                                const Ptr<IQ3XGdprPolicyView>& AGdprPolicyView,
                                const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                const Ptr<IQ3XHelpService>& AHelpService, bool AIsForSignup,
                                const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                const Ptr<IQ3XAsyncUserServiceEx>& AUserService);
  void Initialize() override {}
  void Activate() override { FGdprPolicyView->GiveFocus(); }
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FGdprPolicyView; }
  std::string GetSceneName() override { return kGdprPolicySceneName; }
  void OpenPrivacyURL() override;
  void RequestTextUpdate() override;
  void Finalize() override;

 private:
  // The answer comes as a bare interface pointer, so the kind of result has to be asked of the
  // object and can't be read from the parameter's type.
  void PrivacyAnswered(const IInterfacePtr& ASubject);
  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XGdprPolicyView> FGdprPolicyView;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncUserServiceEx> FUserService;
  Ptr<IQ3XHelpService> FHelpService;
  bool FIsForSignup;
  // Not among the constructor's arguments, so it starts null, and code that reads it has to allow
  // for the time before an answer.
  Ptr<rest_users::IPrivacy> FPrivacy;
};

// Holds what its scenes have in common and nothing that belongs to a single scene; the stage
// arrives with each CreateScene call.
class TQ3XGdprPolicySceneFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XGdprPolicySceneFactory(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                             const Ptr<IQ3XAsyncServiceFactory>& AAsyncServiceFactory);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  // The factory is kept, not a service: the controller needs an IQ3XAsyncUserServiceEx, which is a
  // different interface from the one stored here.
  Ptr<IQ3XAsyncServiceFactory> FAsyncServiceFactory;
};

}  // namespace q3x
