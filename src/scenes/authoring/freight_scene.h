#pragma once
// The driving scene's freight jobs: the controller, the nine depots with their job boards, the
// twelve delivery points with their route targets, the trailer templates with their pick-up
// points, and the reposition markers, at the map's places.
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/ui/builder.h"
#include "scenes/region_map.h"

namespace estrada {

class Button;
class MeshRenderer;
class EntregasFretes;
class Manager_Truck;

// Builds the freight system under `sistemaFrete` (the scene's freight group, switched off for a
// bus). The depots and delivery points take the world's trigger objects of the same names
// (Mundo/Instalacoes/InicioPorto ...), moved under the group; a place whose trigger the world
// lacks gets one here. The boards go on the cockpit's canvas; the cockpit's depot prompts get
// their "see jobs" button inside them; the map screen gets the reposition buttons. Returns the
// controller, or null without a cockpit.
// A cockpit prompt (a depot's, a bus station's) made a small panel holding its button, its own
// close button dropped.
void FitPrompt(GameObject* prompt, Button* ver);
// A flat or boxed marker drawn at `at` below `parent`, casting no shadow.
MeshRenderer* Marker(Engine& e, Transform* parent, const std::string& name, Vec3 size, Vec3 at,
                     Color color);
// The place's sign floating `at` above it, seen from the road: a map pin, its point down.
MeshRenderer* FloatingPin(Engine& e, Transform* parent, const std::string& name, Vec3 at,
                          Color color);
// The world's trigger of a place (Mundo/Instalacoes/<name>), moved under `group`; one of our
// own, of the place's trigger size, when the world has none.
GameObject* PlaceTrigger(Engine& e, Transform* group, const RegionMap& map,
                         const std::string& name);
void SetRect(GameObject* go, ui::Box b);
// A reposition marker's place as the map screen's button writes it ("Patio" reads "Pátio").
std::string NomeNoMapa(std::string_view marcador);

EntregasFretes* BuildFreightSystem(Engine& e, Transform* sistemaFrete, const RegionMap& map,
                                   Manager_Truck* cockpit);

}  // namespace estrada
