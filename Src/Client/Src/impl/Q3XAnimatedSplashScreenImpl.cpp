/*
 * Puts up and tears down the splash window together with the small media graph that feeds it. Show
 * displays the window first, then registers the filter factories, creates the logo and renderer
 * filters from property bags, connects them and starts the cadencer. Hide undoes this and copes
 * with a half-built state, which is why Show, its failure path and the destructor all go through
 * it.
 */
#include "Client/Src/impl/Q3XAnimatedSplashScreenImpl.h"

#include "Common/Media/MediaGraphEngine/Impl/Q3XLocalMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/AnimatedLogo/Q3XAnimatedLogoMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XDirectThreadVideoRenderer.h"
#include "Packages/MediaGraph/Q3XColorFormat.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {
constexpr int32_t KSplashSide = 200;

// Both filters get the same format and size, so the two ends of the connection agree; only the
// logo's bag carries a file name.
Ptr<IQ3XProperties> SplashBag(bool AWithFile, const std::string& AFileName) {
  auto bag = Make<TQ3XProperties>();
  bag->SetParam(RawByteString("Format"), static_cast<int32_t>(TQ3XColorFormat::RGB32));
  bag->SetParam(RawByteString("Width"), KSplashSide);
  bag->SetParam(RawByteString("Height"), KSplashSide);
  if (AWithFile) bag->SetParam(RawByteString("FileName"), AFileName);
  return Ptr<IQ3XProperties>(bag);
}
}  // namespace

TQ3XAnimatedSplashScreen::TQ3XAnimatedSplashScreen(std::string ALogoFileName)
    : FLogoFileName(std::move(ALogoFileName)) {}

TQ3XAnimatedSplashScreen::~TQ3XAnimatedSplashScreen() { Hide(); }

void TQ3XAnimatedSplashScreen::Show() {
  // A second Show starts afresh: the old window and graph go before new ones are made.
  Hide();
  FForm = std::make_unique<ui::Form>();
  FForm->setBorderStyle(ui::FormBorderStyle::None);
  int left = 0, top = 0;
  if (const ui::Form* main = ui::App::mainForm()) {
    // Centres on the main form: its left of 100 and width of 800 give 100 + (800 - 200) / 2 = 400.
    // Without a main form the window sits at 0, 0.
    left = main->left() + (main->width() - KSplashSide) / 2;
    top = main->top() + (main->height() - KSplashSide) / 2;
  }
  FForm->setBounds(left, top, KSplashSide, KSplashSide);
  FForm->show();
  FForm->activate();
  FForm->setFormStyle(ui::FormStyle::StayOnTop);
  try {
    FMediaGraphEngine = CreateLocalMediaGraphEngine();
    // The factories have to be registered before CreateFilter asks for them by the same names.
    const Ptr<IQ3XPluggableGenericFilterFactory> filters = PluggableFilterFactoryOf(FMediaGraphEngine);
    filters->RegisterFactory("MfAnimatedLogo",
                             MakeAs<IQ3XMediaFilterFactory, TQ3XAnimatedLogoMediaFilterFactory>(
                                 MakeAs<IQ3XMediaFilterSourceFactory, TQ3XMediaFilterSourceFactory>(
                                     MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>())));
    filters->RegisterFactory(
        "MfDirectVideoRenderer",
        MakeAs<IQ3XMediaFilterFactory, TQ3XDirectThreadVideoRendererMediaFilterFactory>());
    FAnimatedLogo = FMediaGraphEngine->CreateFilter("MfAnimatedLogo", SplashBag(true, FLogoFileName));
    FVideoRenderer = FMediaGraphEngine->CreateFilter("MfDirectVideoRenderer", SplashBag(false, {}));
    // The renderer gets a plain pointer, which does not keep the window alive; Hide therefore
    // clears it before it destroys the form.
    Query<IQ3XCrossVideoRendererMediaFilter>(FVideoRenderer)->SetVideoRendererParent(FForm.get());
    if (const Ptr<IQ3XCrossVideoRenderer> r = Query<IQ3XCrossVideoRenderer>(FVideoRenderer))
      r->SetSize(KSplashSide, KSplashSide);
    FMediaGraphEngine->Connect(FAnimatedLogo, 0, FVideoRenderer, 0);
    StartMediaFilterCadencer(FAnimatedLogo, 16);
  } catch (...) {
    Hide();
    throw;
  }
}

void TQ3XAnimatedSplashScreen::Hide() {
  if (FForm) {
    if (const Ptr<IQ3XCrossVideoRendererMediaFilter> r =
            Query<IQ3XCrossVideoRendererMediaFilter>(FVideoRenderer))
      r->SetVideoRendererParent(nullptr);
    FForm->hide();
    FForm.reset();
  }
  if (FMediaGraphEngine) {
    // Show can fail between the two CreateFilter calls, which leaves no renderer and so nothing to
    // disconnect.
    if (FAnimatedLogo && FVideoRenderer) FMediaGraphEngine->Disconnect(FAnimatedLogo, 0, FVideoRenderer, 0);
    FMediaGraphEngine.reset();
  }
  // Stops the logo's cadencer before the filters go.
  if (FAnimatedLogo) FinalizeIntf(FAnimatedLogo);
  FAnimatedLogo.reset();
  FVideoRenderer.reset();
}

}  // namespace q3x
