/*
 * Edits the doubly linked lane chains through the ILinkable interface alone, so the same pointer
 * work serves whatever kind of link is chained. LinkBehindOf and LinkAheadOf only pick the
 * neighbours and leave the splice to Link.
 */
#include "road/ILinkableExtensions.h"

namespace Levels {

void ILinkableExtensions::Link(ILinkable* current, ILinkable* next, ILinkable* prev) {
    // Former neighbours of current are not rewritten here, so a link still chained elsewhere has
    // to go through Unlink first, or they keep pointing at it.
    if (!current || current == next || current == prev) return;
    current->OnBeforeLink();
    if (next) {
        next->OnBeforeLink();
        current->SetNextLink(next);
        next->SetPrevLink(current);
        next->OnAfterLink();
    }
    if (prev) {
        prev->OnBeforeLink();
        current->SetPrevLink(prev);
        prev->SetNextLink(current);
        prev->OnAfterLink();
    }
    current->OnAfterLink();
}

void ILinkableExtensions::Unlink(ILinkable* current) {
    if (!current) return;
    // With A, B, C in a row, unlinking B joins A and C; at an end of the chain the one neighbour
    // gets null.
    ILinkable* next = current->NextLink();
    ILinkable* prev = current->PrevLink();
    if (!next && !prev) return;
    if (next) {
        next->OnBeforeLink();
        next->SetPrevLink(prev);
        next->OnAfterLink();
    }
    if (prev) {
        prev->OnBeforeLink();
        prev->SetNextLink(next);
        prev->OnAfterLink();
    }
    ClearLinks(current);
    current->OnAfterLink();
}

void ILinkableExtensions::ClearLinks(ILinkable* current) {
    if (!current) return;
    current->SetPrevLink(nullptr);
    current->SetNextLink(nullptr);
}

void ILinkableExtensions::LinkBehindOf(ILinkable* self, ILinkable* link) {
    if (link) Link(self, link, link->PrevLink());
}

void ILinkableExtensions::LinkAheadOf(ILinkable* self, ILinkable* link) {
    if (link) Link(self, link->NextLink(), link);
}

void ILinkableExtensions::TieWith(ILinkable* self, ILinkable* link) {
    // A taken end refuses the tie, as overwriting it would leave the former neighbour with a
    // one-sided pointer.
    if (!self || !link || self->NextLink() || link->PrevLink()) return;
    self->OnBeforeLink();
    link->OnBeforeLink();
    self->SetNextLink(link);
    link->SetPrevLink(self);
    self->OnAfterLink();
    link->OnAfterLink();
}

void ILinkableExtensions::ShiftForward(ILinkable* link) {
    if (!link) return;
    // The order p, link, n, nn becomes p, n, link, nn; all are fetched first because the writes
    // below overwrite the pointers that lead to them.
    ILinkable* n = link->NextLink();
    if (!n) return;
    ILinkable* p = link->PrevLink();
    ILinkable* nn = n->NextLink();
    if (p) {
        p->SetNextLink(n);
        n->SetPrevLink(p);
        p->OnAfterLink();
    } else {
        n->SetPrevLink(nullptr);
    }
    if (nn) {
        nn->SetPrevLink(link);
        link->SetNextLink(nn);
        nn->OnAfterLink();
    } else {
        link->SetNextLink(nullptr);
    }
    n->SetNextLink(link);
    link->SetPrevLink(n);
    n->OnAfterLink();
    link->OnAfterLink();
}

}  // namespace Levels
