#pragma once
// OfflinePanels: the home scene's offline-earnings script with its earned-coins panel and
// jackpot effect, and the update check's object and dialog.

namespace px {
class Engine;
class SceneObject;
}  // namespace px
class GameScript;
class UIManagerSript;

namespace content {

// The object carrying GameScript. Made before the interface manager so that its creation step
// runs first: it reads the activity stamp before the manager's upgrade selection renews it, and
// the manager's update check then sees earnings that are pending.
GameScript& makeGameScript(px::Engine& engine);
// The earned-coins panel, the jackpot template and its marker, wired to the script; the hand
// hint is the interface manager's.
void buildEarnedPanel(px::Engine& engine, px::SceneObject& ui, GameScript& script,
                      const UIManagerSript& manager);
// The update-check object and the update dialog with its "GameUpdate" button.
void buildUpdateDialog(px::Engine& engine, px::SceneObject& ui, UIManagerSript& manager);

}  // namespace content
