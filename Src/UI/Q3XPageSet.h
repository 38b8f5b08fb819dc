// The page set the scenes of one stage share: an ordered list of keyed pages
// with one selected page and an enabled flag per page. Its owner and the page
// scenes talk through it as listeners; the stage controller only carries the
// reference (TQ3XPageSet in the scene kit implements it).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XPageSet;

struct IQ3XPageSetItem : virtual IInterface {
  Q3X_INTERFACE(IQ3XPageSetItem, IInterface, "{89CACA50-55C6-4710-863D-7BF83257ABE2}")
  // The page set given at creation; nil once that set is gone.
  virtual Ptr<IQ3XPageSet> GetPageset() = 0;
  virtual std::string GetKey() = 0;
  virtual void SetKey(const std::string& Value) = 0;
  virtual bool GetEnabled() = 0;
  // A change tells the page set's listeners (index looked up by key).
  virtual void SetEnabled(bool Value) = 0;
};

struct IQ3XPageSetListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XPageSetListener, IInterface, "{B34BEDA5-D5AA-4BFB-8D99-CCF5978DC7CD}")
  virtual void PagesetItemsChanged(const Ptr<IQ3XPageSet>& ASender) = 0;
  virtual void PagesetNeedSelected(const Ptr<IQ3XPageSet>& ASender, int32_t AOldSelectedIndex,
                                   int32_t ANewSelectedIndex) = 0;
  virtual void PagesetSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AOldSelectedIndex,
                                      int32_t ANewSelectedIndex) = 0;
  virtual void PagesetEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                                     bool ANewEnabled) = 0;
  virtual void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) = 0;
  virtual void PagesetPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) = 0;
};

struct IQ3XPageSet : virtual IInterface {
  Q3X_INTERFACE(IQ3XPageSet, IInterface, "{3BC13F96-DB70-45F5-803A-7CB1C347CC1D}")
  // A change batch: the page changes inside it are told once, when the
  // outermost batch closes.
  virtual void BeginItemsChange() = 0;
  virtual void EndItemsChange() = 0;
  virtual void AddItem(const Ptr<IQ3XPageSetItem>& AItem) = 0;
  // 0 … count, else EArgumentOutOfRangeException.
  virtual void InsertItem(int32_t AIndex, const Ptr<IQ3XPageSetItem>& AItem) = 0;
  virtual void DeleteItem(int32_t AIndex) = 0;
  // Removes the first occurrence; the change is told even when the page was absent.
  virtual void RemoveItem(const Ptr<IQ3XPageSetItem>& AItem) = 0;
  virtual int32_t GetItemsCount() = 0;
  virtual Ptr<IQ3XPageSetItem> GetItem(int32_t AIndex) = 0;
  // The first page whose key is exactly AKey; -1 when none.
  virtual int32_t GetItemIndex(const std::string& AKey) = 0;
  virtual int32_t GetSelectedIndex() = 0;
  // Stores any index (callers keep it valid) and tells a change.
  virtual void SetSelectedIndex(int32_t AIndex) = 0;
  virtual std::string GetSelectedKey() = 0;
  virtual void SetSelectedKey(const std::string& Value) = 0;
  // The next / previous enabled page: the Need… forms ask the listeners
  // (need-selected), the Select… forms select it; false when there is none.
  virtual bool NeedNextEnabled() = 0;
  virtual bool SelectNextEnabled() = 0;
  virtual bool NeedPreviousEnabled() = 0;
  virtual bool SelectPreviousEnabled() = 0;
  virtual void AddListener(const Ptr<IQ3XPageSetListener>& AListener) = 0;
  virtual void RemoveListener(const Ptr<IQ3XPageSetListener>& AListener) = 0;
  virtual void BroadcastItemsChanged(const Ptr<IQ3XPageSet>& ASender) = 0;
  virtual void BroadcastNeedSelected(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex,
                                     int32_t ANewIndex) = 0;
  virtual void BroadcastSelectedChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AOldIndex,
                                        int32_t ANewIndex) = 0;
  virtual void BroadcastEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex, bool AOldEnabled,
                                       bool ANewEnabled) = 0;
  // Push and pop requests go to the most recently registered listener only.
  virtual void BroadcastPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) = 0;
  virtual void BroadcastPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) = 0;
};

}  // namespace q3x
