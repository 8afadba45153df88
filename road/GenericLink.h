#pragma once
#include "engine/scene/Component.h"
#include "road/ILinkable.h"

namespace Levels {

class CarLink;

// A car's or obstacle's place in a lane row's chain. Accepts any GenericLink
// as neighbour (a car and an obstacle may be neighbours); anything else is
// stored as none.
class GenericLink : public engine::Component, public ILinkable {
public:
    GenericLink* m_NextLink = nullptr;
    GenericLink* m_PrevLink = nullptr;

    bool IsLinked() const { return m_NextLink || m_PrevLink; }

    ILinkable* NextLink() const override { return m_NextLink; }
    void SetNextLink(ILinkable* link) override { m_NextLink = AsLink(link); }
    ILinkable* PrevLink() const override { return m_PrevLink; }
    void SetPrevLink(ILinkable* link) override { m_PrevLink = AsLink(link); }
    void OnBeforeLink() override {}
    void OnAfterLink() override {}

    // The link as a car's link, or none (cheaper than a cast in per-step queries).
    virtual CarLink* AsCarLink() { return nullptr; }

    static GenericLink* AsLink(ILinkable* link) { return link ? dynamic_cast<GenericLink*>(link) : nullptr; }
};

}  // namespace Levels
