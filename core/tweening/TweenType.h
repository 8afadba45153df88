#pragma once

namespace Tweening {

// How a tweener moves its value; stored as a whole number in content, so the
// numbers are fixed (InOutBack is 5, not 2). Any other number is a kind the
// easing library refuses.
enum class TweenType : int { MoveTowards = 0, Lerp = 1, InOutBack = 5 };

// The two states of an A/B tweener.
enum class ABState : int { AState = 0, BState = 1 };

}  // namespace Tweening
