#pragma once
// Pictures of the player's own on the vehicle, the driver and the menu's vehicle, from the
// gallery: each component stores only the picked file's path under its key, and decodes the file
// again each time it starts. A file that cannot be decoded changes nothing and is logged.
//
// The five share one design and differ in their key and their surfaces.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"
#include "platform/world/mesh_renderer.h"
#include "vehicles/truck_manager.h"

namespace estrada {

class GallerySkin : public Component {
 public:
  Ref<Button> PegaSkin;
  int TamanhoMax = 1024;  // pixels, the larger side of the decoded picture

  void PegarImagem();
  // Decodes the file; on success stores the path and dresses the surfaces.
  void GetImageFromPath(const std::string& path);
  void Load();
  void Save(const std::string& path);

  virtual std::string Key() const = 0;
  virtual std::vector<MeshRenderer*> Surfaces() const = 0;

 protected:
  // After a picture went on the surfaces.
  virtual void Dressed() {}
  // The button bound to PegarImagem, once however often this is asked.
  void BindButton();

 private:
  Ref<Button> bound_;
};

// On a vehicle: waits until its registry wakes (the vehicle placed for its own driver, never a
// copy of another player's or a showroom model), then loads and takes the cockpit's button.
class VehicleSkin : public GallerySkin {
 public:
  Ref<Truck_Manager> registro;  // the registry of the vehicle it rides on
  void Update() override;

 protected:
  virtual Ref<Button> CockpitButton() const = 0;
  virtual bool BindFirst() const = 0;

 private:
  bool loaded_ = false;
};

// The body and steering wheel of the player's vehicle.
class Skin : public VehicleSkin {
 public:
  std::string Key() const override;
  std::vector<MeshRenderer*> Surfaces() const override;

 protected:
  Ref<Button> CockpitButton() const override;
  bool BindFirst() const override { return false; }  // loads, then takes its button
};

// The windows of the player's vehicle.
class Vidros : public VehicleSkin {
 public:
  std::string Key() const override;
  std::vector<MeshRenderer*> Surfaces() const override;

 protected:
  Ref<Button> CockpitButton() const override;
  bool BindFirst() const override { return true; }
};

// The driver figure.
class SkinDoPersonagem : public GallerySkin {
 public:
  std::string id;
  Ref<MeshRenderer> Personagem;
  void Start() override;
  std::string Key() const override { return id + "SkinPath"; }
  std::vector<MeshRenderer*> Surfaces() const override;

 protected:
  // The driver has no paint of his own to keep: the picture shows in its own colours.
  void Dressed() override;
};

// The vehicle shown in the menu: loads each time it is enabled; its button is bound once.
class SkinMenu : public GallerySkin {
 public:
  std::string id;
  Ref<MeshRenderer> SkinMat, SkinVolante;
  void OnEnable() override;
  std::string Key() const override { return id + "SkinPath"; }
  std::vector<MeshRenderer*> Surfaces() const override;
};

// The menu vehicle's windows.
class VidroMenu : public GallerySkin {
 public:
  std::string id;
  Ref<MeshRenderer> VidroMat;
  void Start() override;
  std::string Key() const override { return id + "SkinPath"; }
  std::vector<MeshRenderer*> Surfaces() const override;
};

// Sets every vehicle model's body colour to white, so a picture shows in its own colours.
class ResetCores : public Component {
 public:
  std::vector<Ref<MeshRenderer>> materiais;  // one per model's body
  void Start() override;
};

}  // namespace estrada

namespace estrada {

// The skin by address, in the paint shop's skin screen: the body's and the windows' picture
// addresses are stored (and shared online through the vehicle's appearance), and downloaded for
// this vehicle while the device is online.
class skinSave : public Component {
 public:
  Ref<Truck_Manager> TruckManagerCode;  // the player's vehicle; the cockpit's when unset
  Ref<InputField> Skin, skinVidro;
  int TamanhoMax = 1024;  // pixels
  // The networked appearance's pass that sends the addresses on (set where the network runs).
  std::function<void()> ApllyTextureAfter;

  void SaveSkin(InputField* i);
  void SaveSkinVidro(InputField* i);
  void Fechar();
  // The vehicle the addresses dress: TruckManagerCode, else the one the cockpit drives.
  Truck_Manager* Vehicle() const;

 private:
  Sequence CarregarTextura(bool vidros);
};

// A web picture on its own object: the address typed in `inputText`, downloaded by the button
// that calls skin(), drawn by this object's renderer. A failed download keeps the current look.
class URL_texture : public Component {
 public:
  std::string url;
  Ref<InputField> inputText;
  int TamanhoMax = 1024;  // pixels

  void skin();
};

// The companion of the truck showroom: reads every truck model's stored picture paths, so that
// their files are known before a drive; changes nothing that is seen.
class CARREGASKINS : public Component {
 public:
  std::vector<std::string> bases;  // the models' body and window base names
  int TamanhoMax = 1024;
  void Start() override;
};

}  // namespace estrada
