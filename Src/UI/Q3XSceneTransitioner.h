// How a scene comes onto its stage: each show wraps the scene in a
// scene-to-show (a fresh container the view's root control moves into, plus
// a showing state); the queue holds them and an animator plays them one at
// a time.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XClosure.h"
#include "UI/Q3XSceneController.h"

namespace q3x::ui {
class Layout;
}

namespace q3x {

enum TQ3XShowEffect : uint8_t {
  seIncoming = 0,        // a new scene arrives (from the right when sliding)
  seSilentIncoming = 1,  // a new scene arrives without animation
  seOutcoming = 2,       // a covered scene comes back (from the left when sliding)
};

enum TQ3XShowingState : uint8_t {
  ssWaiting = 0,
  ssPrimeTime = 1,  // the current scene of the stage
  ssGoingOut = 2,
  ssGoingIn = 3,
  ssShowTerminated = 4,
};

struct IQ3XSceneTransitioner : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneTransitioner, IInterface, "{2F6D8B4A-E1C3-4A75-9B2E-6C8D1F3A5E97}")
  virtual void MakeTransition(const Ptr<IQ3XSceneController>& ANewScene, TQ3XShowEffect AShowEffect) = 0;
  virtual void CancelAllTransitions() = 0;
};

struct IQ3XSceneToshow : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneToshow, IInterface, "{8D4A2F6C-3B9E-4C17-A5D1-7E2B9C4F6A38}")
  virtual Ptr<IQ3XSceneController> GetScene() = 0;
  virtual TQ3XShowEffect GetShowEffect() = 0;
  virtual ui::Layout* GetSceneContainer() = 0;
  virtual TQ3XShowingState GetShowingState() = 0;
  virtual void SetShowingState(TQ3XShowingState AShowingState) = 0;
};

struct IQ3XSceneToShowFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneToShowFactory, IInterface, "{B6E1C3A9-5F2D-4B84-8C7A-3D9E1F6B2C50}")
  virtual Ptr<IQ3XSceneToshow> CreateSceneToShow(const Ptr<IQ3XSceneController>& AScene,
                                                 TQ3XShowEffect AShowEffect) = 0;
};

struct IQ3XSceneToShowQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneToShowQueue, IInterface, "{4C9F7E2B-A6D1-4E38-B3C5-1F8A6D2E9B74}")
  virtual void Push(const Ptr<IQ3XSceneController>& AScene, TQ3XShowEffect AShowEffect) = 0;
  virtual int32_t Count() = 0;
  // Removes every item in ssShowTerminated.
  virtual void FlushTerminatedScene() = 0;
  // Removes every item, whatever its state.
  virtual void FlushAllScenes() = 0;
  // The oldest item in that state, or nil.
  virtual Ptr<IQ3XSceneToshow> GetFirstSceneByShowingState(TQ3XShowingState AShowingState) = 0;
};

// Plays one transition: moves the incoming item to ssGoingIn, the outgoing
// one (nil when nothing is shown yet) to ssGoingOut or straight to
// ssShowTerminated, and calls AEndAnimationProc exactly once when the
// incoming scene is in place (possibly before returning).
struct IQ3XSceneTransitionAnimator : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneTransitionAnimator, IInterface, "{E9A3D5B1-7C2F-4A86-9E4B-2D6F8A1C3B95}")
  virtual void MakeTransitionAnimation(const Ptr<IQ3XSceneToshow>& ASceneToShowIn,
                                       const Ptr<IQ3XSceneToshow>& ASceneToShowOut,
                                       TNotifyEvent AEndAnimationProc) = 0;
};

}  // namespace q3x
