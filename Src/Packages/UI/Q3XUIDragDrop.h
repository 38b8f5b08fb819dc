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
// Whether a drop at APoint (in ATarget's coordinates) would be taken.
using DropAcceptor = std::function<bool(Control& ATarget, PointF APoint)>;
// Where a drop on a catch-all drop target goes; false when nothing took it.
using CheckedDropDelivery = std::function<bool(Control& ATarget, const DragData& AData, PointF APoint)>;

// Sets (or, with null, clears) the drop event of AControl.
void SetOnDragDrop(Control& AControl, DragDropHandler AHandler);
// Runs AControl's drop event, when it has one; false when it has none.
bool DeliverDragDrop(Control& AControl, const DragData& AData, PointF APoint);
bool HasDragDrop(const Control& AControl);

// Makes AControl's widget a drop target for text and URI lists (copy, move
// and link); a drop calls ADeliver, a drag moving over it AOnMotion.
void SetDropTarget(Control& AControl, DropDelivery ADeliver, DragMotionHandler AOnMotion = nullptr);
// The same for a control that stands for its descendants: a drag moving
// over it (after AOnMotion) is accepted only where AAccepts says so, and the
// source learns whether ADeliver took the drop. Refused drags and lost drops
// thus fail at the source, which keeps the data a move would delete.
void SetCatchAllDropTarget(Control& AControl, DropAcceptor AAccepts, CheckedDropDelivery ADeliver,
                           DragMotionHandler AOnMotion = nullptr);
// Makes AControl no drop target: neither one set by SetDropTarget nor
// one its GTK widgets bring of their own (text fields take text drops).
void UnsetDropTarget(Control& AControl);
bool IsDropTarget(const Control& AControl);

}  // namespace q3x::ui
