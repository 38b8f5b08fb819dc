// The description of one sharing source, as the sharing sender reads it
// from the application context ("SharingData"): the client's in-meeting
// content manager makes it (TQ3XSharingInfos) when the user shares.
#pragma once

#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// One sharing source.
struct IQ3XSharingInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingInfos, IInterface, "{0A6D3F92-E47B-4C18-B5D9-2C8E71F4A306}")
  virtual TQ3XSharingType GetType() = 0;
  virtual std::string GetName() = 0;
  virtual std::string GetSourceId() = 0;
  virtual std::string GetAudioSourceId() = 0;
  virtual IInterfacePtr GetThumbnail() = 0;
  virtual bool GetShared() = 0;
  // The same description: shared flag, kind, style, source id, audio
  // source id and name all equal (the thumbnail is not compared).
  virtual bool IsSame(const Ptr<IQ3XSharingInfos>& ASharingInfos) = 0;
  // The style the share is sent in; the sharing sender writes it when the
  // user switches.
  virtual TQ3XSharingStyle GetStyle() = 0;
  virtual void SetStyle(TQ3XSharingStyle AValue) = 0;
};

}  // namespace q3x
