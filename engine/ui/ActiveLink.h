#pragma once
// ActiveLink: keeps another object active exactly while this component is live. An object tree
// lives in one space, so an overlay drawn over the field carries its screen-space part (buttons
// the UI can press) through a link: the part shows when a clone of the overlay goes live and
// hides when the clone is disabled or destroyed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace px {

class ActiveLink : public ComponentOf<ActiveLink> {
public:
    ActiveLink() = default;
    explicit ActiveLink(ObjectHandle target) : target(target) {}

    // The object shown while this component is live; a destroyed target is ignored.
    ObjectHandle target;

protected:
    void onEnable() override;
    void onDisable() override;
};

}  // namespace px
