/*
 * Turns queued events into pointer and key state that can be polled during a frame. An event that
 * passes the filter is applied by type, and a press made while no finger is primary is offered to
 * the router before it can become the game's. primaryFinger_ links the cases: a press stores it,
 * releases must match it, and -1 means the pointer is free.
 */
#include "engine/input/Input.h"

namespace engine {

Input::Input() {
    queue_.reserve(kQueueRoom);
    applying_.reserve(kQueueRoom);
}

void Input::Queue(const InputEvent& e) { queue_.push_back(e); }

void Input::BeginFrame() {
    // These flags last one frame. A press and release in the same batch leave both set with held_
    // false, so a quick tap still shows.
    pressed_ = released_ = false;
    for (bool& k : keysPressed_) k = false;
    applying_.swap(queue_);  // events queued while applying wait for the next frame
    for (const InputEvent& e : applying_) {
        if (filter_ && filter_->Filter(e)) continue;
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                // With multi-touch on, a second finger passes this check but only moves position_;
                // it sets no press.
                if (primaryFinger_ >= 0 && primaryFinger_ != e.finger && !multiTouch_) break;  // a second finger
                if (primaryFinger_ < 0 && router_ && router_->PointerDown(e.finger, e.position)) {
                    // The finger holds the primary slot, so with multi-touch
                    // off other fingers wait as they would for the game's press.
                    primaryFinger_ = e.finger;
                    claimed_ = true;
                    break;
                }
                if (primaryFinger_ < 0) {
                    primaryFinger_ = e.finger;
                    pressed_ = true;
                    held_ = true;
                }
                position_ = e.position;
                break;
            case InputEvent::Type::PointerUp:
                // Also drops the release of a finger whose press was ignored.
                if (e.finger != primaryFinger_) break;
                primaryFinger_ = -1;
                if (claimed_) {
                    claimed_ = false;
                    if (router_) router_->PointerUp(e.finger, e.position);
                    break;
                }
                released_ = true;
                held_ = false;
                position_ = e.position;
                break;
            case InputEvent::Type::PointerMove:
                if (claimed_ && e.finger == primaryFinger_) {
                    if (router_) router_->PointerMove(e.finger, e.position);
                    break;
                }
                // With no primary finger, moves still update the position, as when a mouse hovers.
                if (e.finger == primaryFinger_ || primaryFinger_ < 0) position_ = e.position;
                break;
            case InputEvent::Type::Key: {
                const int k = e.key;
                if (k <= 0 || k >= kKeyCount) break;
                // A repeated down event for a held key is not a new press.
                if (e.pressed && !keys_[k]) keysPressed_[k] = true;
                keys_[k] = e.pressed;
                // Space acts as a finger resting where the pointer is.
                if (k == static_cast<int>(Key::Space)) {
                    if (e.pressed && primaryFinger_ < 0) {
                        // This id marks the hold as Space's, so releasing Space cannot end a
                        // finger's press.
                        primaryFinger_ = 1000;
                        pressed_ = held_ = true;
                    } else if (!e.pressed && primaryFinger_ == 1000) {
                        primaryFinger_ = -1;
                        released_ = true;
                        held_ = false;
                    }
                }
                break;
            }
            case InputEvent::Type::Joystick:
                // A zero direction ends the scripted override.
                scriptedDirectionSet_ = glm::dot(e.direction, e.direction) > 0;
                scriptedDirection_ = e.direction;
                break;
        }
    }
    applying_.clear();
}

}  // namespace engine
