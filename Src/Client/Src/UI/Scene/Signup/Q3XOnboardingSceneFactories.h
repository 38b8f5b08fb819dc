// The factories of the onboarding scenes, made from the arguments of their
// rows in the scene registry.
#pragma once

#include <vector>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

// "signupScene": (F-User, context, REST sign-up).
Ptr<IQ3XSceneFactory> MakeSignupSceneFactory(const std::vector<TQ3XSceneFactoryArgument>& AArguments);
// "waitingForUserActivationScene": (context, REST sign-up, REST login,
// REST captcha).
Ptr<IQ3XSceneFactory> MakeWaitingForUserActivationSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& AArguments);
// "waitingForUserActivationRetroScene": (F-Registration, context).
Ptr<IQ3XSceneFactory> MakeWaitingForUserActivationRetroSceneFactory(
    const std::vector<TQ3XSceneFactoryArgument>& AArguments);

}  // namespace q3x
