// The e-mail confirmation scene of older servers
// ("waitingForUserActivationRetroScene"): the account is confirmed through a
// link in an e-mail. The scene offers to send the e-mail again, shows a
// support note, and continues the sign-in on "Continue" or when the push
// channel reports the account's activation.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionScenesImpl.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "UI/Q3XConnectSwitchSceneInfos.h"
#include "UI/Q3XSceneFactory.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/Q3XAsyncUserRegistrationService.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// The support address the footer names.
inline constexpr const char* kRetroSupportEmail = "support@vexlo.com";

struct IQ3XWaitingForUserActivationRetroSceneController : virtual IQ3XSceneController {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationRetroSceneController, IQ3XSceneController,
                "{C42F7A19-6D3B-4E85-A0C7-93B1E5D2F486}")
  virtual void SupportButtonClickAction() = 0;
  virtual void ContinueClickAction() = 0;
  virtual void RegistrationEmail(const std::string& AEmail) = 0;
  // The scene model the scene was made with.
  virtual Ptr<IQ3XWaitingForUserActivationRetroSceneInfos> GetSceneInfos() = 0;
};

struct IQ3XWaitingForUserActivationRetroView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationRetroView, IQ3XSceneView,
                "{0D8E5B63-2A71-4C9F-B4E6-58C3A1F7D920}")
  virtual void SetSignupEmail(const std::string& Value) = 0;
};

// The footer's text: the sentence in grey with the support address in its
// own orange element, the address escaped.
std::string RetroFooterHtml(const std::string& ASentence, const std::string& ASupportEmail);
// The header's text: the sentence in grey with the e-mail bold, escaped.
std::string RetroHeaderHtml(const std::string& ASentence, const std::string& AEmail);

class TQ3XWaitingForUserActivationRetroFmxSceneView final : public TQ3XColumnSceneView,
                                                            public IQ3XWaitingForUserActivationRetroView {
 public:
  Q3X_IMPLEMENTS(TQ3XColumnSceneView, IQ3XWaitingForUserActivationRetroView)
  TQ3XWaitingForUserActivationRetroFmxSceneView();
  ~TQ3XWaitingForUserActivationRetroFmxSceneView() override;
  void SetController(const Ptr<IQ3XWaitingForUserActivationRetroSceneController>& AController);
  void Finalize() override;
  void SetSignupEmail(const std::string& Value) override;

 private:
  Ptr<IQ3XWaitingForUserActivationRetroSceneController> Controller();
  Ptr<IQ3XWeakRef> FController;
  std::string FEmail;
  ui::HtmlLabel* FHtLabelHeader;
  ui::HtmlLabel* FHtLabelFooter;
  ui::Button* FLabelRelanceMail;
  ui::Button* FOKButton;
};

class TQ3XWaitingForUserActivationRetroSceneFactory final : public TInterfacedObject,
                                                            public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  TQ3XWaitingForUserActivationRetroSceneFactory(
      const Ptr<IQ3XAsyncServiceFactory>& AAsyncUserRegistrationWebServiceFactory,
      const Ptr<IQ3XApplicationContext>& AApplicationContext);
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncServiceFactory> FAsyncUserRegistrationWebServiceFactory;
};

}  // namespace q3x
