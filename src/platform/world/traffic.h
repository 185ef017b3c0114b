#pragma once
// AI road traffic: cars that drive the road network in their lanes around the player.
//
// Each road becomes one lane set per direction (right-hand traffic); lanes meet at nodes (the
// road ends and junctions) and a car picks a random way on at each node. Cars keep a gap to the
// car ahead and to the player, and cross a junction one at a time: a car about to enter a
// junction held by another stops at the line. A junction is never held for long, and a car that
// has not moved for a long while is taken away and driven again elsewhere, so nothing waits
// forever. Cars appear out of the player's sight within `spawnRadius` of the player's camera and
// go once they are farther than `despawnRadius`.
//
// Cars move kinematically (their transform is set each frame); the car template decides what
// else they carry (a body and a box collider in the driving scene). They are tagged "TrafficCar"
// and live under the object "TrafficHolder".
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace estrada {

class Engine;
struct Mesh;

struct TrafficRoad {
  std::vector<Vec3> points;   // centre line, metres
  std::vector<int> junction;  // per point: a junction id (>= 0) or -1; may be empty
  float width = 7;            // metres, kerb to kerb
  int lanes = 2;              // in both directions together (one-way: all one way)
  bool oneWay = false;
  float speedLimit = 13.9f;  // m/s
};

class TrafficSystem : public Component {
 public:
  // Makes one car under `parent`: the tag is set to "TrafficCar" afterwards. The default is a
  // plain box body.
  using CarTemplate = std::function<GameObject*(Engine&, Transform* parent)>;

  int maxCars = 24;
  float spawnRadius = 220;         // metres from the camera
  float minSpawnDistance = 60;     // metres: no car pops up in front of the player
  float despawnRadius = 320;       // metres
  float carLength = 4.5f;          // metres, bumper to bumper
  float minGap = 3.5f;             // metres kept to the car ahead when stopped
  float acceleration = 2.5f;       // m/s²
  float braking = 6;               // m/s², planned deceleration
  float headway = 0.8f;            // seconds of driving kept to the player ahead, over minGap
  float junctionHoldSeconds = 12;  // a junction is handed on after this long
  float stuckSeconds = 45;         // a car stopped this long is taken away
  CarTemplate carTemplate;

  // Builds the lane network; cars already driving are removed.
  void SetRoads(const std::vector<TrafficRoad>& roads);

  bool isEnabled() const { return enabled_; }
  void EnableTrafficManager() { enabled_ = true; }
  // Cars stop where they are and no new ones come.
  void DisableTrafficManager() { enabled_ = false; }
  // Removes every traffic car within `radius` metres of `center`; returns how many.
  int ClearTrafficOnArea(Vec3 center, float radius);
  // The object around which traffic is spawned and removed, and which cars stop for.
  void SetCamera(GameObject* camera) {
    camera_ = camera;
    footprintAge_ = kMeasureNow;
  }
  GameObject* camera() const { return camera_.get(); }

  // What cars keep clear of around the camera object, in its own space on the ground plane:
  // how far it reaches ahead of its origin and behind it, and half its width. Measured from the
  // drawn parts standing on the road below it (a truck with its trailer, a bus), refreshed
  // every second; an object with none counts as a car.
  struct Footprint {
    float front = 2.25f, rear = 2.25f, halfWidth = 0.9f;
  };
  const Footprint& playerFootprint() const { return footprint_; }
  static Footprint Measure(const GameObject& object, float fallbackLength);

  // Puts a car on a lane, `s` metres from its start (clamped); null for a lane that does not
  // exist. Spawning around the camera does this at random.
  GameObject* SpawnCar(int lane, float s);
  // Lane that starts at `from` and ends at `to` (centre-line points, 1 m tolerance), or -1.
  int FindLane(Vec3 from, Vec3 to) const;

  // What tests and the console look at.
  struct CarState {
    GameObject* object;
    float speed;  // m/s
    int lane;
  };
  std::vector<CarState> Cars() const;
  size_t laneCount() const { return lanes_.size(); }
  GameObject* holder() const { return holder_.get(); }
  int recycledCount() const { return recycled_; }

  void Awake() override;
  void Update() override;

 private:
  struct Lane {
    std::vector<Vec3> points;
    std::vector<float> distance;  // along the lane to each point
    float length = 0;
    int from = -1, to = -1;  // nodes
    int road = -1;
    bool reverse = false;
    float speed = 13.9f;
    std::vector<int> next;
  };
  struct Car {
    int id = 0;
    Ref<GameObject> object;
    int lane = 0;
    int next = -1;
    float s = 0;  // metres along lane + connector to `next`
    float speed = 0;
    float stopped = 0;       // seconds without moving
    int holding = -1;        // junction node held
    float held = 0;          // seconds held
    Vec3 pos, dir{0, 0, 1};  // where it stands and faces (ground plane), kept with the transform
  };

  float ConnectorLength(const Car& c) const;
  float PathLength(const Car& c) const { return lanes_[c.lane].length + ConnectorLength(c); }
  void Pose(const Car& c, Vec3* pos, Vec3* dir) const;
  int PickNext(int lane) const;
  float FreeDistance(size_t i, float dt);
  // How far before a junction's centre a waiting car's centre stands, metres.
  float StopBack(int node) const;
  // How far before its lane's end a waiting car's centre stands, metres.
  float StopBeforeEnd() const;
  bool IsJunction(int node) const { return nodeDegree_[node] > 2; }
  void Despawn(size_t i);
  void TrySpawn(Vec3 around);
  void Step(float dt);
  GameObject* MakeCar();

  Ref<GameObject> holder_;
  std::shared_ptr<const Mesh> defaultMesh_;
  static constexpr float kMeasureNow = 1e30f;  // an age that has the footprint measured at once
  Ref<GameObject> camera_;
  Footprint footprint_;
  float footprintAge_ = kMeasureNow;  // seconds since the footprint was measured
  bool hasCamera_ = false;
  Vec3 cameraPos_, cameraDir_;
  bool enabled_ = true;
  std::vector<Lane> lanes_;
  std::vector<int> nodeDegree_;
  std::vector<Vec3> nodePos_;
  std::vector<float> nodeRadius_;  // metres: half the widest road meeting there
  std::vector<int> nodeHolder_;    // id of the car holding the junction, or -1
  std::vector<Car> cars_;
  int nextId_ = 0;
  int recycled_ = 0;
};

}  // namespace estrada
