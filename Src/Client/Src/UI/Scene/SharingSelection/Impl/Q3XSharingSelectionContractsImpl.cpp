/*
 * Holds the one process-wide content style, kept atomic and starting as ssDocument, which the
 * panel's switch writes and a clicked tile reads. It also registers the scene view and lister
 * interfaces with the invoke registry under one unit name.
 */
#include <atomic>

#include "Client/Src/UI/Scene/SharingSelection/Q3XSharingSelectionContracts.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

namespace {
std::atomic<TQ3XSharingStyle> GSharingSelectionContentStyle{ssDocument};
}  // namespace

TQ3XSharingStyle GetSharingSelectionContentStyle() { return GSharingSelectionContentStyle.load(); }

void SetSharingSelectionContentStyle(TQ3XSharingStyle AStyle) { GSharingSelectionContentStyle = AStyle; }

void RegisterSharingSelectionContracts() {
  constexpr std::string_view unit = "Q3XSharingSelectionContracts";
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XSharingSelectionSceneView>(unit));
  InvokeRegistry().RegisterInterface(InterfaceTypeInfo<IQ3XSharablesLister>(unit));
}

}  // namespace q3x
