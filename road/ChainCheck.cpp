/*
 * Checks that road segments, their lanes and the objects on them are linked consistently in both
 * directions. Roads walks the segments from oldest to newest and hands each kind of link to Chain.
 * Both return an empty string when nothing is wrong and otherwise describe the first problem
 * found.
 */
#include "road/ChainCheck.h"

#include <sstream>

#include "road/ILinkable.h"
#include "road/Road.h"
#include "road/RoadLane.h"
#include "road/RoadMarkup.h"

namespace Levels {

// Accepts a link from anywhere in the chain; null counts as a valid empty chain. The limit bounds
// the walk, so a chain that is merely too long is also reported as a loop: with a limit of 3, four
// links pass and a fifth fails.
std::string ChainCheck::Chain(const ILinkable* any, size_t limit) {
    if (!any) return {};
    // Walk back to the first link, guarding against loops.
    const ILinkable* first = any;
    for (size_t n = 0; first->PrevLink(); ++n) {
        if (n > limit) return "following previous links loops";
        first = first->PrevLink();
    }
    size_t n = 0;
    for (const ILinkable* l = first; l; l = l->NextLink(), ++n) {
        if (n > limit) return "following next links loops";
        const ILinkable* next = l->NextLink();
        if (next && next->PrevLink() != l) return "a next link does not point back";
        if (next == l) return "a link is its own next link";
    }
    return {};
}

// Expects non-null segments in chain order; an empty list passes.
std::string ChainCheck::Roads(const std::vector<Road*>& roads) {
    for (size_t k = 0; k < roads.size(); ++k) {
        const Road* road = roads[k];
        const RoadMarkup* m = road->Markup();
        std::ostringstream where;
        where << "segment " << k << " at z " << road->Position().z << ": ";
        if (!m) return where.str() + "no markup";
        if (k == 0 && m->Prev()) return where.str() + "the oldest segment has a previous markup";
        if (k + 1 == roads.size() && m->Next()) return where.str() + "the newest segment has a next markup";
        if (k + 1 < roads.size() && m->Next() != roads[k + 1]->Markup())
            return where.str() + "its next markup is not the next segment's";
        if (std::string e = Chain(m); !e.empty()) return where.str() + "markups: " + e;
        for (int i = 0; i < m->LaneCount(); ++i) {
            const RoadLane* lane = (*m)[i];
            // Lanes pair up by index across segments, and those of the newest segment must have no
            // next lane.
            const RoadLane* expectNext = m->Next() ? (*m->Next())[i] : nullptr;
            if (lane->NextLane() != expectNext) return where.str() + "lane " + std::to_string(i) + " is not linked to the next segment's";
            // Chain goes back to the first link whichever one it is given, so the complete lane
            // chain is walked again for each segment.
            if (std::string e = Chain(lane); !e.empty()) return where.str() + "lanes: " + e;
            for (const ILinkable* o : lane->ObjectsOnLane())
                if (std::string e = Chain(o); !e.empty()) return where.str() + "objects: " + e;
        }
    }
    return {};
}

}  // namespace Levels
