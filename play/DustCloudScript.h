#pragma once
// DustCloudScript: a dust cloud removes itself one second after it appears.

#include "engine/core/Behaviour.h"

class DustCloudScript : public px::BehaviourOf<DustCloudScript> {
public:
    void start() override;
};
