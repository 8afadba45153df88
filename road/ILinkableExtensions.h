#pragma once
#include "road/ILinkable.h"

namespace Levels {

// The chain edits. Each accepts none for any argument and then does nothing
// (or what is noted). Every edit is constant time.
struct ILinkableExtensions {
    // Splices current between prev and next (a side not given is left as is
    // on current). Nothing happens when current is next or prev.
    static void Link(ILinkable* current, ILinkable* next, ILinkable* prev);
    // Takes current out of its chain, joining its neighbours.
    static void Unlink(ILinkable* current);
    // Forgets both neighbours of current, telling nobody.
    static void ClearLinks(ILinkable* current);
    static void LinkBehindOf(ILinkable* self, ILinkable* link);
    static void LinkAheadOf(ILinkable* self, ILinkable* link);
    // Joins a chain's last link self to another chain's first link.
    static void TieWith(ILinkable* self, ILinkable* link);
    // Swaps link with the link directly ahead of it (one place per call).
    static void ShiftForward(ILinkable* link);
};

}  // namespace Levels
