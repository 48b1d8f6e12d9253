#pragma once
// SocialShare: the share button's work. A press builds the store page address and, once the
// frame has been drawn, sends the phone's share sheet ("Share your high score") an invitation
// with that address, through the engine's Java bridge. Nothing is read back.

#include <string>

#include "engine/core/Behaviour.h"

class SocialShare : public px::BehaviourOf<SocialShare> {
public:
    // The share button's action.
    void onShareBtn_Clicked();
    // Timed sequence: at the end of the frame, builds the share intent and starts its chooser.
    px::Sequence ShareButton();

private:
    std::string shareSubject;
    std::string shareMessage = "Download and play the most addictive Pellarix.\n";
};
