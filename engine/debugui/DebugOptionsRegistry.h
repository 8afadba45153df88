#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One entry of the debug panel: a number the panel edits within a range, or
// a button it presses.
struct DebugOption {
    enum class Kind { Float, Button };
    Kind kind = Kind::Button;
    std::string category;
    std::string name;
    float min = 0, max = 0;            // Float: the range the panel keeps it in
    std::function<float()> get;        // Float
    std::function<void(float)> set;    // Float
    std::function<void()> press;       // Button
};

// What the debug panel lists: options added by whoever has something to tune
// or trigger, shown grouped by category, the categories in the order they
// first appear and the options of each in the order they were added. Adding
// happens at start-up; the panel only reads the list while it draws.
class DebugOptionsRegistry {
public:
    DebugOption& AddFloat(std::string category, std::string name, float min, float max, std::function<float()> get,
                          std::function<void(float)> set);
    DebugOption& AddButton(std::string category, std::string name, std::function<void()> press);

    const std::vector<DebugOption>& Options() const { return options_; }
    const std::vector<std::string>& Categories() const { return categories_; }
    // The option of that name, or none.
    const DebugOption* Find(std::string_view name) const;
    // Sets a number option as the panel does: kept within its range. False
    // when there is no number option of that name.
    bool Set(std::string_view name, float value) const;
    // Presses a button as the panel does. False when there is no button of that name.
    bool Press(std::string_view name) const;
    // Bumped whenever the list changes, so the panel knows to lay out anew.
    int Version() const { return version_; }

private:
    DebugOption& Add(DebugOption option);
    std::vector<DebugOption> options_;
    std::vector<std::string> categories_;
    int version_ = 0;
};

}  // namespace engine
