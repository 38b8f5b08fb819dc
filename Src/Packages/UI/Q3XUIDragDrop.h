// Drag and drop onto controls: a control made a drop target takes drops of
// text and of file lists from any window (other programs included) through
// GTK's drag-and-drop; a drop is handed to a delivery function, which
// usually runs the drop event of the control that should receive it.
//
// GTK gives a drop to the deepest widget under the pointer that is a drop
// target, so a control whose descendants are no drop targets receives every
// drop aimed at any of them. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Packages/UI/Q3XUIControl.h"

namespace q3x::ui {

struct DragData {
  std::string text;               // the dragged text, or empty
  std::vector<std::string> uris;  // the dragged file or link URIs, or none
};

// A control's drop event: APoint in the control's coordinates.
using DragDropHandler = std::function<void(Control* ASender, const DragData& AData, PointF APoint)>;
// Where a drop on a drop target goes: ATarget is the drop target, APoint in
// its coordinates.
using DropDelivery = std::function<void(Control& ATarget, const DragData& AData, PointF APoint)>;
// Runs when a drag moves over a drop target (before GTK answers the source).
using DragMotionHandler = std::function<void(Control& ATarget)>;

// Sets (or, with null, clears) the drop event of AControl.
void SetOnDragDrop(Control& AControl, DragDropHandler AHandler);
// Runs AControl's drop event, when it has one; false when it has none.
bool DeliverDragDrop(Control& AControl, const DragData& AData, PointF APoint);

// Makes AControl's widget a drop target for text and URI lists (copy, move
// and link); a drop calls ADeliver, a drag moving over it AOnMotion.
void SetDropTarget(Control& AControl, DropDelivery ADeliver, DragMotionHandler AOnMotion = nullptr);
// Makes AControl no drop target: neither one set by SetDropTarget nor
// one its GTK widgets bring of their own (text fields take text drops).
void UnsetDropTarget(Control& AControl);
bool IsDropTarget(const Control& AControl);

}  // namespace q3x::ui
