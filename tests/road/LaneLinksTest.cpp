/*
 * Checks the operations that keep the links of a lane in order: inserting, removing, swapping with
 * the one ahead and joining two chains. Links are wired by hand through their pointers, one
 * operation is run on them, and Read turns the result back into a string while it checks the back
 * pointers. TestLink writes its callbacks to a shared log, so the order in which neighbours are
 * told can be compared too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "road/GenericLink.h"
#include "road/ILinkableExtensions.h"
#include "support/TestWorld.h"

namespace {

using Levels::GenericLink;
using Ext = Levels::ILinkableExtensions;

// Shared by all links and kept from one test to the next, so a test that reads it clears it right
// before the operation it looks at.
std::vector<std::string> g_calls;

struct TestLink : GenericLink {
    std::string id;
    float CurrentSpeed() const override { return 0; }
    // All links report the same place, so the order in a result can come from the pointers alone.
    glm::vec3 Position() const override { return glm::vec3(0); }
    Levels::Bounds GetBounds() const override { return {}; }
    void OnBeforeLink() override { g_calls.push_back("before " + id); }
    void OnAfterLink() override { g_calls.push_back("after " + id); }
};

// A link of another family: must be stored as none by a GenericLink.
struct Foreign : Levels::ILinkable {
    // These bodies are inert. What counts is that the type derives from ILinkable directly and not
    // from GenericLink.
    ILinkable* NextLink() const override { return nullptr; }
    void SetNextLink(ILinkable*) override {}
    ILinkable* PrevLink() const override { return nullptr; }
    void SetPrevLink(ILinkable*) override {}
    float CurrentSpeed() const override { return 0; }
    glm::vec3 Position() const override { return glm::vec3(0); }
    Levels::Bounds GetBounds() const override { return {}; }
    void OnBeforeLink() override {}
    void OnAfterLink() override {}
};

class LaneLinks : public ::testing::Test {
protected:
    Tests::TestWorld world;
    TestLink* Make(const char* id) {
        // The link is a component of an object in the world's scene, so tests hold plain pointers
        // and delete nothing.
        auto* l = world.Scene().CreateObject(id).AddComponent<TestLink>();
        l->id = id;
        return l;
    }
    // Builds a chain from the list, behind to ahead, without callbacks.
    static void Chain(std::initializer_list<TestLink*> links) {
        // The first link's previous pointer is cleared, but the last link's next pointer is left
        // as it was, so the last one should be a link with nothing ahead.
        TestLink* prev = nullptr;
        for (TestLink* l : links) {
            l->m_PrevLink = prev;
            if (prev) prev->m_NextLink = l;
            prev = l;
        }
    }
    // Reads the chain from its first link and checks every back pointer.
    static std::string Read(GenericLink* any) {
        // Any link of the chain will do as a start, but the chain must not be a ring, or the walk
        // would not end.
        GenericLink* l = any;
        while (l->m_PrevLink) l = l->m_PrevLink;
        std::string out;
        for (GenericLink* prev = nullptr; l; prev = l, l = l->m_NextLink) {
            // The cast holds only while the whole chain consists of TestLink objects.
            EXPECT_EQ(l->m_PrevLink, prev) << "back pointer of " << static_cast<TestLink*>(l)->id;
            out += static_cast<TestLink*>(l)->id;
        }
        return out;
    }
};

TEST_F(LaneLinks, LinkWithItselfChangesNothing) {
    TestLink *a = Make("a"), *b = Make("b");
    g_calls.clear();
    // The arguments are the link, its next and its previous. Here the link is its own next, then
    // its own previous; both calls are dropped whole, so b stays unlinked too.
    Ext::Link(a, a, b);
    Ext::Link(a, b, a);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(a->IsLinked());
    EXPECT_FALSE(b->IsLinked());
}

TEST_F(LaneLinks, LinkSplicesAndCallsBackInOrder) {
    TestLink *p = Make("p"), *x = Make("x"), *n = Make("n");
    Chain({p, n});
    g_calls.clear();
    Ext::Link(x, n, p);
    EXPECT_EQ(Read(p), "pxn");
    // The inserted link's callbacks enclose the others, and the next neighbour is finished before
    // the previous one starts.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"before x", "before n", "after n", "before p", "after p", "after x"}));
}

// The operation writes the x and head pair alone, so a caller with a used link has to deal with
// its previous pointer itself.
TEST_F(LaneLinks, LinkBehindTheHeadLeavesThePreviousSideUntouched) {
    TestLink *head = Make("h"), *x = Make("x"), *old = Make("o");
    x->m_PrevLink = old;  // stale value that LinkBehindOf must not clear
    Ext::LinkBehindOf(x, head);
    EXPECT_EQ(x->m_NextLink, head);
    EXPECT_EQ(head->m_PrevLink, x);
    EXPECT_EQ(x->m_PrevLink, old);
}

TEST_F(LaneLinks, UnlinkJoinsTheNeighboursAndALoneLinkCallsNothing) {
    TestLink *a = Make("a"), *b = Make("b"), *c = Make("c"), *lone = Make("l");
    Chain({a, b, c});
    g_calls.clear();
    Ext::Unlink(b);
    EXPECT_EQ(Read(a), "ac");
    EXPECT_FALSE(b->IsLinked());
    // The removed link gets no "before" call, only an "after" once both neighbours are joined.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"before c", "after c", "before a", "after a", "after b"}));
    g_calls.clear();
    Ext::Unlink(lone);
    Ext::Unlink(nullptr);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(LaneLinks, ShiftForwardSwapsOnePlace) {
    struct Case {
        const char* chain;
        char shifted;
        const char* expected;
    };
    // The shifted link trades places with the one ahead, with and without a link behind the pair
    // or beyond it. In the last case b already leads, so nothing changes.
    const Case cases[] = {{"ab", 'a', "ba"}, {"pabc", 'a', "pbac"}, {"pab", 'a', "pba"}, {"abc", 'a', "bac"},
                          {"ab", 'b', "ab"}};
    for (const Case& c : cases) {
        std::vector<TestLink*> links;
        for (const char* ch = c.chain; *ch; ++ch) links.push_back(Make(std::string(1, *ch).c_str()));
        // Writing i + 1 < size keeps the unsigned arithmetic from wrapping, as size - 1 would on
        // an empty list.
        for (size_t i = 0; i + 1 < links.size(); ++i) {
            links[i]->m_NextLink = links[i + 1];
            links[i + 1]->m_PrevLink = links[i];
        }
        TestLink* s = nullptr;
        for (TestLink* l : links)
            if (l->id[0] == c.shifted) s = l;
        Ext::ShiftForward(s);
        // links[0] may no longer be the rearmost after the shift; Read walks back to find the
        // start.
        EXPECT_EQ(Read(links[0]), c.expected) << c.chain << " shift " << c.shifted;
    }
}

TEST_F(LaneLinks, TieWithOnlyJoinsAChainsEndToAnotherChainsStart) {
    TestLink *a = Make("a"), *b = Make("b"), *c = Make("c"), *d = Make("d");
    Chain({a, b});
    Ext::TieWith(a, c);  // a already has a next link
    EXPECT_FALSE(c->IsLinked());
    Chain({c, d});
    Ext::TieWith(b, d);  // d already has a previous link
    EXPECT_EQ(b->m_NextLink, nullptr);
    // Now b has nothing ahead and c nothing behind, the one combination that may be joined.
    Ext::TieWith(b, c);
    EXPECT_EQ(Read(a), "abcd");
}

TEST_F(LaneLinks, ANeighbourOfAnotherFamilyIsStoredAsNone) {
    TestLink* a = Make("a");
    Foreign f;
    // The stored pointer is typed as GenericLink, so a link of another family cannot be kept and
    // reads back as null.
    a->SetNextLink(&f);
    EXPECT_EQ(a->NextLink(), nullptr);
}

}  // namespace
