// What the meeting list controller asks of its view.
#pragma once

#include <cstdint>
#include <string>

#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListController.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "UI/Q3XSceneView.h"

namespace q3x {

struct IQ3XMeetingListView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XMeetingListView, IQ3XSceneView, "{C4B19E63-7A25-4F08-8D3C-1E6A9F2B7D40}")
  virtual void ShowScheduleButton(bool AValue) = 0;
  // The upcoming meetings in the order received; nil or empty says there
  // is none.
  virtual void UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) = 0;
  // One page of the history at AIndex (-1: at the end).
  virtual void UpdateHistoryList(const Ptr<IQ3XInterfaceList>& AMeetingList, TQ3XItemListOperation AOperation,
                                 int32_t AIndex) = 0;
  // A history page failed with this message (shown as it is).
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
};

}  // namespace q3x
