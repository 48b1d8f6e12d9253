#pragma once
// selectEnimy_design: gives each stone a random skin and colour when it is created.

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BlockPool.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/render/DrawList.h"

namespace px {
class Image;
}

class selectEnimy_design : public px::BehaviourOf<selectEnimy_design> {
public:
    px::PooledVector<px::TextureId> enimySkin;  // authored skins
    px::ComponentRef<px::Image> enimy;          // the stone's picture element
    px::PooledVector<px::Color> BColor;         // authored colours

    void start() override;
    void remapReferences(const px::CloneMap& map) override { map.remap(enimy); }
};
