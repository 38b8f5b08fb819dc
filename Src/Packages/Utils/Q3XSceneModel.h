// The boxes that carry plain values inside scene models (which hold only
// interface references), the parameters of the web view and modal scenes,
// and the contract of the filters that list scenes apply to their items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

// An array of strings shared by reference: every holder sees the same array.
using TStringDynArray = std::shared_ptr<const std::vector<std::string>>;

struct IQ3XBoolean : virtual IInterface {
  Q3X_INTERFACE(IQ3XBoolean, IInterface, "{3D55880A-F6F2-4848-BD88-03415FF3F5D1}")
  virtual bool GetValue() = 0;
};

struct IQ3XInteger : virtual IInterface {
  Q3X_INTERFACE(IQ3XInteger, IInterface, "{BADA1371-2FCE-4AD2-B022-742E29AC874A}")
  virtual int32_t GetValue() = 0;
};

struct IQ3XInt64 : virtual IInterface {
  Q3X_INTERFACE(IQ3XInt64, IInterface, "{B87165DF-1872-4BB0-8B5B-C51A5B78715B}")
  virtual int64_t GetValue() = 0;
};

struct IQ3XString : virtual IInterface {
  Q3X_INTERFACE(IQ3XString, IInterface, "{4C9A61C4-AC41-4955-B452-A9B900910373}")
  virtual std::string GetValue() = 0;
};

struct IQ3XStringDynArray : virtual IInterface {
  Q3X_INTERFACE(IQ3XStringDynArray, IInterface, "{CD57027D-8A4E-47AE-8D64-C3EA8A34D316}")
  virtual TStringDynArray GetValue() = 0;
};

struct IQ3XWebResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebResult, IInterface, "{67F65E3F-626A-40D7-8ABC-28B9641B60F1}")
  virtual Ptr<IQ3XString> GetURL() = 0;
  virtual Ptr<IQ3XBoolean> GetSuccess() = 0;
};

// What a web view scene is used for.
enum class Q3XWebViewSurfModeCst : uint8_t { wmSSO = 0, wmnimbrel = 1, wmgoogle = 2 };
using enum Q3XWebViewSurfModeCst;

// Receives the decoded result of the web view's script.
using TQ3XWebParamProc = std::function<void(const std::string& AResult)>;

struct IQ3XWebParam : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebParam, IInterface, "{EF620C99-0FAA-4D75-B49E-F528AC1D2BDE}")
  // The parameter bag, as GetParam.
  virtual Ptr<IQ3XProperties> GetValue() = 0;
  virtual Ptr<IQ3XString> GetURL() = 0;
  virtual Ptr<IQ3XString> GetScript() = 0;
  virtual Ptr<IQ3XString> GetTitle() = 0;
  virtual TQ3XWebParamProc GetProc() = 0;
  virtual bool GetHeader() = 0;
  virtual Ptr<IQ3XProperties> GetParam() = 0;
  virtual Q3XWebViewSurfModeCst GetSurfMode() = 0;
  virtual void SetSurfMode(Q3XWebViewSurfModeCst ASMode) = 0;
  virtual void SetHeader(bool AHeader) = 0;
  virtual void SetProc(TQ3XWebParamProc AProc) = 0;
};

struct IQ3XModalParams;

// Called by the modal scene, once it has closed, with its parameters.
using TQ3XModalResultCallback = std::function<void(const Ptr<IQ3XModalParams>& AParams)>;

struct IQ3XModalParams : virtual IInterface {
  Q3X_INTERFACE(IQ3XModalParams, IInterface, "{DFA923CB-6EC4-4733-99BB-7D752EAE57E3}")
  virtual IInterfacePtr GetParamIn() = 0;
  virtual IInterfacePtr GetParamOut() = 0;
  virtual void SetParamOut(const IInterfacePtr& Value) = 0;
  virtual bool GetSuccess() = 0;
  virtual void SetScuccess(bool Value) = 0;
  virtual TQ3XModalResultCallback GetCallback() = 0;
  virtual void SetCallback(TQ3XModalResultCallback Value) = 0;
  virtual IInterfacePtr GetCustomFileDialog() = 0;
  virtual void SetCustomFileDialog(const IInterfacePtr& ACustomFileDialog) = 0;
};

// Orders a list scene's models and matches them against the user's filter
// text.
struct IQ3XSceneModelInfosFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneModelInfosFilter, IInterface, "{077B7D04-FFBA-4005-B3C9-788BFCB12793}")
  virtual bool MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) = 0;
  // The list in display order (possibly the same list).
  virtual Ptr<IQ3XInterfaceList> Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) = 0;
};

}  // namespace q3x
