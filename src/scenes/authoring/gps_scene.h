#pragma once
// The driving scene's GPS: the object "GerenciaGPS" with its GPS, route drawer (two lines on the
// map layer) and icon billboarding; the map camera rig "CameraGPS" with its pan buttons; and the
// map icons.
#include <string>
#include <vector>

#include "navigation/gps.h"
#include "platform/engine/engine.h"
#include "platform/world/mesh_renderer.h"

namespace estrada {

// Builds the GPS system under `parent` (the GPS object is placed at the world origin, as the map
// marker is placed relative to it) from the stored road graph. Objects, each named after the
// field that refers to it; one the scene already has (the cockpit HUD's) is used as found:
//  - "GerenciaGPS": GPS, RouteDrawer, AtivarGPS, BillBoardIcones; its drawer makes the lines
//    "LineRenderer" and "LineRenderer2" on layer 17 when the object wakes;
//  - "CameraGPS": the map camera, with GPSCam; when made here, a level rig whose child "LenteGPS"
//    holds the camera looking down, hidden until the map opens;
//  - "CanvasGPS": the map panel (made hidden when absent) gets the buttons "Cima", "Baixo",
//    "Esquerda", "Direita", "GPSUp" and "GPSDown".
GPS* BuildGpsSystem(Engine& e, Transform* parent, const std::vector<Point>& graph);

// A map icon at `position` (metres, world) on the map layer, kept facing the map camera.
Transform* AddMapIcon(GPS* gps, const std::string& name, Vec3 position);

// A round pin seen by the map cameras: a `side` metres square picture (`texture`, top towards
// its parent's +z) lying face up at `at` under `parent`, on the map layer.
MeshRenderer* MapPin(Engine& e, Transform* parent, const std::string& name, Vec3 at, float side,
                     const std::string& texture);

}  // namespace estrada
