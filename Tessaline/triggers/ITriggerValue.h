#pragma once
// A trigger whose state can be read and followed by other triggers and by code.
#include "platform/core/Event.h"

namespace Tessaline::Triggers {

class ITriggerValue {
public:
    virtual ~ITriggerValue() = default;
    virtual bool IsActive() const = 0;
    // Raised, with the trigger as sender, after IsActive changed; safe to add to and remove from
    // on any thread.
    platform::core::Event<ITriggerValue&> IsActiveChanged;

protected:
    ITriggerValue() = default;
};

}  // namespace Tessaline::Triggers
