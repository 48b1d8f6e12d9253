#pragma once
// BackgroundManager: shows the chosen theme in its scene. It replaces whatever object carries the
// "Background" tag with a clone of the chosen theme's template and places the clone for the scene:
// a little higher on the home screen, centred everywhere else, always behind the field.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

class BackgroundManager : public px::BehaviourOf<BackgroundManager> {
public:
    std::vector<const px::SceneObject*> NewBackgrounds;  // authored: one template per theme index
    std::string scene;                                   // name of the active scene, as last placed
    px::ObjectHandle NewBg;                              // the theme clone shown now

    // Applies the chosen theme as the scene opens.
    void start() override;
    // Replaces the shown background with a clone of the template of "Selected_Theam".
    void setTheam();
    // Places NewBg for the active scene: (0, 0.77, -10) on the home screen, else (0, 0, -10).
    void backgroundPosition();
};
