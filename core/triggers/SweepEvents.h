#pragma once
#include <cstddef>

#include "core/signals/Signal.h"
#include "core/triggers/RefSet.h"

namespace Triggers {

// Turns one sweep's finds into signals, shared by the 3D and 2D triggers:
// stay (held before) or entry for every collider found now, in the order
// found, then exit for every collider of the previous sweep that is not found
// now; `previous` then holds this sweep's finds.
//
// A collider destroyed since the previous sweep is gone as well and gets its
// exit, but with no payload: the object behind the pointer no longer exists,
// so nothing of it is handed on. A collider that a handler destroys during
// this sweep before its own turn gets no stay or entry; if it was held before,
// its exit follows in this sweep.
template <class T>
void SendSweepEvents(RefSet<T>& next, RefSet<T>& previous, SignalsFramework::Signal<T*>& onEntry,
                     SignalsFramework::Signal<T*>& onStay, SignalsFramework::Signal<T*>& onExit) {
    for (size_t i = 0; i < next.Size();) {
        T* c = next.At(i);
        if (!c) {
            next.EraseAt(i);
            continue;
        }
        ++i;
        if (previous.Erase(c)) onStay.Fire(c);
        else onEntry.Fire(c);
    }
    for (size_t i = 0; i < previous.Size(); ++i) onExit.Fire(previous.At(i));  // none once destroyed
    previous.CopyFrom(next);
}

}  // namespace Triggers
