// The value boxes and the parameters of the web view and modal scenes. Every
// box is cloneable; Clone returns the new object's IQ3XCloneable. Box values
// never change after creation, apart from the setters of the two parameter
// objects, which do no locking.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

// A box around one value of type T, answering as interface I; its clone is
// a new TSelf with the same value.
template <class I, class T, class TSelf>
class TQ3XValueBox : public TInterfacedObject, public IQ3XCloneable, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, I)

 public:
  explicit TQ3XValueBox(T AValue) : FValue(std::move(AValue)) {}
  T GetValue() override { return FValue; }
  IInterfacePtr Clone() override { return Ptr<IQ3XCloneable>(Make<TSelf>(FValue)); }

 private:
  T FValue;
};

class TQ3XBoolean final : public TQ3XValueBox<IQ3XBoolean, bool, TQ3XBoolean> {
 public:
  using TQ3XValueBox::TQ3XValueBox;
};

class TQ3XInteger final : public TQ3XValueBox<IQ3XInteger, int32_t, TQ3XInteger> {
 public:
  using TQ3XValueBox::TQ3XValueBox;
};

class TQ3XInt64 final : public TQ3XValueBox<IQ3XInt64, int64_t, TQ3XInt64> {
 public:
  using TQ3XValueBox::TQ3XValueBox;
};

class TQ3XString final : public TQ3XValueBox<IQ3XString, std::string, TQ3XString> {
 public:
  using TQ3XValueBox::TQ3XValueBox;
};

// Holds the array itself, not a copy; so does its clone.
class TQ3XStringDynArray final
    : public TQ3XValueBox<IQ3XStringDynArray, TStringDynArray, TQ3XStringDynArray> {
 public:
  using TQ3XValueBox::TQ3XValueBox;
};

// The clone holds the same two boxes.
class TQ3XWebResult : public TInterfacedObject, public IQ3XCloneable, public IQ3XWebResult {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XWebResult)

 public:
  TQ3XWebResult(Ptr<IQ3XString> AURL, Ptr<IQ3XBoolean> ASuccess)
      : FURL(std::move(AURL)), FSuccess(std::move(ASuccess)) {}
  Ptr<IQ3XString> GetURL() override { return FURL; }
  Ptr<IQ3XBoolean> GetSuccess() override { return FSuccess; }
  IInterfacePtr Clone() override;

 private:
  Ptr<IQ3XString> FURL;
  Ptr<IQ3XBoolean> FSuccess;
};

// Created with the header shown and no procedure. The clone shares the
// title, URL, script, bag and procedure, and starts again from the header
// shown and the single sign-on mode, whatever this object holds.
class TQ3XWebParam : public TInterfacedObject, public IQ3XCloneable, public IQ3XWebParam {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XWebParam)

 public:
  TQ3XWebParam(Ptr<IQ3XString> ATitle, Ptr<IQ3XString> AURL, Ptr<IQ3XString> AScript,
               Ptr<IQ3XProperties> AParam, Q3XWebViewSurfModeCst ASurfMode);

  Ptr<IQ3XProperties> GetValue() override { return FParam; }
  Ptr<IQ3XString> GetURL() override { return FURL; }
  Ptr<IQ3XString> GetScript() override { return FScript; }
  Ptr<IQ3XString> GetTitle() override { return FTitle; }
  TQ3XWebParamProc GetProc() override { return FProc; }
  bool GetHeader() override { return FHeader; }
  Ptr<IQ3XProperties> GetParam() override { return FParam; }
  Q3XWebViewSurfModeCst GetSurfMode() override { return FSMode; }
  void SetSurfMode(Q3XWebViewSurfModeCst ASMode) override { FSMode = ASMode; }
  void SetHeader(bool AHeader) override { FHeader = AHeader; }
  void SetProc(TQ3XWebParamProc AProc) override { FProc = std::move(AProc); }
  IInterfacePtr Clone() override;

 private:
  Ptr<IQ3XString> FURL;
  Ptr<IQ3XString> FScript;
  Ptr<IQ3XProperties> FParam;
  Ptr<IQ3XString> FTitle;
  TQ3XWebParamProc FProc;
  bool FHeader = true;
  Q3XWebViewSurfModeCst FSMode;
};

// Created with no output, no success and no custom file dialog. The clone
// shares the input, callback and output and copies the success flag; it has
// no custom file dialog.
class TQ3XModalParams : public TInterfacedObject, public IQ3XCloneable, public IQ3XModalParams {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable, IQ3XModalParams)

 public:
  TQ3XModalParams(IInterfacePtr AParamIn, TQ3XModalResultCallback ACallback)
      : FParamIn(std::move(AParamIn)), FCallback(std::move(ACallback)) {}

  IInterfacePtr GetParamIn() override { return FParamIn; }
  IInterfacePtr GetParamOut() override { return FParamOut; }
  void SetParamOut(const IInterfacePtr& Value) override { FParamOut = Value; }
  bool GetSuccess() override { return FSuccess; }
  void SetScuccess(bool Value) override { FSuccess = Value; }
  TQ3XModalResultCallback GetCallback() override { return FCallback; }
  void SetCallback(TQ3XModalResultCallback Value) override { FCallback = std::move(Value); }
  IInterfacePtr GetCustomFileDialog() override { return FCustomFileDialog; }
  void SetCustomFileDialog(const IInterfacePtr& ACustomFileDialog) override {
    FCustomFileDialog = ACustomFileDialog;
  }
  IInterfacePtr Clone() override;

 private:
  IInterfacePtr FParamIn;
  IInterfacePtr FParamOut;
  bool FSuccess = false;
  TQ3XModalResultCallback FCallback;
  IInterfacePtr FCustomFileDialog;
};

}  // namespace q3x
