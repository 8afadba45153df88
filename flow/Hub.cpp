#include "flow/Hub.h"

namespace GM {

// The signals themselves: built once here rather than in every file that
// includes the hub.
#define LR_HUB_DEFINE(name, payload) Signal<payload> Hub::name{#name};
LR_HUB_SIGNALS(LR_HUB_DEFINE)
#undef LR_HUB_DEFINE

const std::vector<Hub::Entry>& Hub::All() {
#define LR_HUB_ENTRY(name, payload) {#name, [] { return Hub::name.FireCount(); }},
    static const std::vector<Entry> all = {LR_HUB_SIGNALS(LR_HUB_ENTRY)};
#undef LR_HUB_ENTRY
    return all;
}

void Hub::ResetForTests() {
#define LR_HUB_RESET(name, payload) Hub::name.ResetForTests();
    LR_HUB_SIGNALS(LR_HUB_RESET)
#undef LR_HUB_RESET
}

}  // namespace GM
