/*
 * Keeps debug options in one flat list with unique names and runs their callbacks by name.
 * AddFloat and AddButton fill in a DebugOption and hand it to Add, the one place that changes the
 * lists and the version. Set and Press look the option up with Find and check its kind before
 * calling it.
 */
#include "engine/debugui/DebugOptionsRegistry.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

DebugOption& DebugOptionsRegistry::Add(DebugOption option) {
    // Checked before anything is stored, so a refused duplicate leaves lists and version
    // unchanged.
    if (Find(option.name)) throw std::invalid_argument("debug option '" + option.name + "' is there already");
    if (std::find(categories_.begin(), categories_.end(), option.category) == categories_.end())
        categories_.push_back(option.category);
    options_.push_back(std::move(option));
    ++version_;
    // The reference points into a vector, so the next Add may invalidate it.
    return options_.back();
}

DebugOption& DebugOptionsRegistry::AddFloat(std::string category, std::string name, float min, float max,
                                            std::function<float()> get, std::function<void(float)> set) {
    // The negated test also refuses NaN bounds; std::clamp in Set needs min <= max.
    if (!(min <= max)) throw std::invalid_argument("debug option '" + name + "' has an empty range");
    DebugOption o;
    o.kind = DebugOption::Kind::Float;
    o.category = std::move(category);
    o.name = std::move(name);
    o.min = min;
    o.max = max;
    o.get = std::move(get);
    o.set = std::move(set);
    return Add(std::move(o));
}

DebugOption& DebugOptionsRegistry::AddButton(std::string category, std::string name, std::function<void()> press) {
    DebugOption o;
    o.kind = DebugOption::Kind::Button;
    o.category = std::move(category);
    o.name = std::move(name);
    o.press = std::move(press);
    return Add(std::move(o));
}

const DebugOption* DebugOptionsRegistry::Find(std::string_view name) const {
    for (const DebugOption& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

bool DebugOptionsRegistry::Set(std::string_view name, float value) const {
    const DebugOption* o = Find(name);
    if (!o || o->kind != DebugOption::Kind::Float) return false;
    // With a range of 0 to 5, a value of 9 reaches the setter as 5.
    o->set(std::clamp(value, o->min, o->max));
    return true;
}

bool DebugOptionsRegistry::Press(std::string_view name) const {
    const DebugOption* o = Find(name);
    if (!o || o->kind != DebugOption::Kind::Button) return false;
    o->press();
    return true;
}

}  // namespace engine
