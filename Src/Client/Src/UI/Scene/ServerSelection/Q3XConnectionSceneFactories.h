// The factories of the connection and pre-login scenes, made from the
// arguments of their rows in the scene registry.
#pragma once

#include <vector>

#include "Client/Src/Q3XPlaceholderSceneFactory.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

using TQ3XSceneFactoryArguments = std::vector<TQ3XSceneFactoryArgument>;

// "connectionHostScene": (context).
Ptr<IQ3XSceneFactory> MakeConnectionHostFactory(const TQ3XSceneFactoryArguments& AArguments);
// "serverSelectionScene": (context, F-Version, connection parameters,
// terminator, start hidden, silent, notifications, mfm).
Ptr<IQ3XSceneFactory> MakeServerSelectionSceneFactory(const TQ3XSceneFactoryArguments& AArguments);
// "authSelectionScene": (help, context, REST login).
Ptr<IQ3XSceneFactory> MakeAuthSelectionSceneFactory(const TQ3XSceneFactoryArguments& AArguments);
// "authenticateScene": (REST login, REST captcha, REST user, P-Version,
// help, mcs, context, mmm).
Ptr<IQ3XSceneFactory> MakeAuthenticateSceneFactory(const TQ3XSceneFactoryArguments& AArguments);
// "connectSwitchScene": (context).
Ptr<IQ3XSceneFactory> MakeConnectSwitchSceneFactory(const TQ3XSceneFactoryArguments& AArguments);
// "connectByPinScene": (F-User, F-PinCode, F-Attendee, help, mcs, context,
// silent).
Ptr<IQ3XSceneFactory> MakeConnectByPinSceneFactory(const TQ3XSceneFactoryArguments& AArguments);
// "meetingDisconnectionScene": (F-Meeting, P-Meetings, mcs, context).
Ptr<IQ3XSceneFactory> MakeMeetingDisconnectionFactory(const TQ3XSceneFactoryArguments& AArguments);
Ptr<IQ3XSceneFactory> MakeGdprPolicySceneFactory(const TQ3XSceneFactoryArguments& AArguments);

}  // namespace q3x
