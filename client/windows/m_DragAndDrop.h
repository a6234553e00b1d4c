// The end of an inventory drag on the map: the drop onto the tile the drag was released over.
#pragma once

namespace m_DragAndDrop {

// Drops the selected inventory slot on (Confirm.DropTileX, Confirm.DropTileY): refused with a
// console text on a blocked empty tile, on water and onto a character while the transfer lock is
// on; with Shift the amount dialog asks how many; an object of type 31 asks for confirmation
// first. A tile off the map, or any failure, ends it silently.
void DropOnMap();

}  // namespace m_DragAndDrop
