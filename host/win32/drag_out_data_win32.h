#pragma once
// The data of a drag out: what the receiving program reads from the OLE data object.

#include <objidl.h>

#include <string>

#include "services/facilities.h"

namespace tuckbox::win32 {

// A new data object (one reference, the caller's) holding the item: a file or folder as a one
// path CF_HDROP list with "Preferred DropEffect" copy; a web address as CF_UNICODETEXT and
// "UniformResourceLocatorW".
IDataObject* new_drag_out_data(const DragOutItem& item);

}  // namespace tuckbox::win32
