/*
 * Dresses renderers by setting their texture to the key ImageLoader returns for a picture. Gallery
 * pictures follow one path, from button press to picker to decode, and only a decoded file has its
 * path stored and reaches the surfaces; a later start reads that path back and decodes it again.
 * Web pictures start from a typed address and arrive in a callback, which may run after the
 * component is gone. On both routes an empty key means failure and leaves the present look alone.
 */
#include "custom/skins.h"

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/gallery_picker.h"
#include "platform/services/image_loader.h"
#include "platform/store/store.h"
#include "platform/web/reachability.h"
#include "platform/web/url.h"
#include "vehicles/manager_truck.h"
#include "vehicles/truck_manager.h"

namespace estrada {

void GallerySkin::BindButton() {
  // Remembering the bound button makes repeated calls harmless: a second listener on the same
  // button would open the picker twice per press. A null button is skipped without being
  // remembered, so a later call can still bind.
  if (!PegaSkin || bound_ == PegaSkin) return;
  bound_ = PegaSkin;
  Ref<GallerySkin> self = this;
  PegaSkin->onClick.AddListener([self] {
    if (self) self->PegarImagem();
  });
}

void GallerySkin::PegarImagem() {
  Ref<GallerySkin> self = this;
  // The callback holds a Ref instead of a bare this, because the component may be destroyed while
  // the picker is open. An empty path changes nothing.
  GalleryPicker::Instance().Pick("Selecione uma skin", "image/png", [self](const std::string& path) {
    if (self && !path.empty()) self->GetImageFromPath(path);
  });
}

void GallerySkin::GetImageFromPath(const std::string& path) {
  std::string error;
  std::string key = ImageLoader::Instance().LoadFile(path, TamanhoMax, error);
  if (key.empty()) {
    // The surfaces keep what they wear; the stored path stays, as the player chose it.
    Log::Warning("Não conseguiu carregar a imagem de " + path);
    Log::Info("image " + path + ": " + error);
    return;
  }
  // Saved only after a successful decode, so a bad pick never replaces the path of the last good
  // picture. When Load calls this, the same path is simply written again.
  Save(path);
  for (MeshRenderer* r : Surfaces()) r->texture = key;
  Dressed();
}

void GallerySkin::Load() {
  std::string path = Prefs().GetString(Key(), "");
  if (!path.empty()) GetImageFromPath(path);
}

void GallerySkin::Save(const std::string& path) {
  if (!path.empty()) Prefs().SetString(Key(), path);
}

// ------------------------------------------------------------------ the five

void VehicleSkin::Update() {
  // Polled each frame because registro is disabled in the template until ActivateCar enables it on
  // the owned vehicle. The flag is set before loading, so a file that fails to decode is not tried
  // again every frame.
  if (loaded_ || !registro || !registro->enabled()) return;
  loaded_ = true;
  PegaSkin = CockpitButton();
  if (BindFirst()) BindButton();
  Load();
  if (!BindFirst()) BindButton();
}

// A base name of "A" gives the key "ASkinPath". CARREGASKINS builds its keys the same way, so the
// suffix must change in both places.
std::string Skin::Key() const {
  return (registro ? registro->SaveSkinVeiculo : std::string()) + "SkinPath";
}
std::vector<MeshRenderer*> Skin::Surfaces() const {
  std::vector<MeshRenderer*> out;
  if (registro)
    for (const Ref<MeshRenderer>& r : {registro->Skin, registro->SkinVolante})
      if (r) out.push_back(r.get());
  return out;
}
Ref<Button> Skin::CockpitButton() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->PegaSkinVeiculo : Ref<Button>();
}

std::string Vidros::Key() const {
  return (registro ? registro->SaveVidroVeiculo : std::string()) + "SkinPath";
}
std::vector<MeshRenderer*> Vidros::Surfaces() const {
  std::vector<MeshRenderer*> out;
  if (registro && registro->Vidros) out.push_back(registro->Vidros.get());
  return out;
}
Ref<Button> Vidros::CockpitButton() const {
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->PegaSkinVidro : Ref<Button>();
}

void SkinDoPersonagem::Start() {
  BindButton();
  Load();
}
std::vector<MeshRenderer*> SkinDoPersonagem::Surfaces() const {
  return Personagem ? std::vector<MeshRenderer*>{Personagem.get()} : std::vector<MeshRenderer*>{};
}
void SkinDoPersonagem::Dressed() {
  // Reached only after a picture was decoded, so a driver without one keeps the present colour.
  if (Personagem) Personagem->color = Color::white();
}

// Can run many times in one menu visit, so it relies on BindButton ignoring a button already
// bound.
void SkinMenu::OnEnable() {
  Load();
  BindButton();
}
std::vector<MeshRenderer*> SkinMenu::Surfaces() const {
  std::vector<MeshRenderer*> out;
  for (const Ref<MeshRenderer>& r : {SkinMat, SkinVolante})
    if (r) out.push_back(r.get());
  return out;
}

void VidroMenu::Start() {
  BindButton();
  Load();
}
std::vector<MeshRenderer*> VidroMenu::Surfaces() const {
  return VidroMat ? std::vector<MeshRenderer*>{VidroMat.get()} : std::vector<MeshRenderer*>{};
}

void ResetCores::Start() {
  for (const Ref<MeshRenderer>& m : materiais)
    if (m) m->color = Color::white();
}

}  // namespace estrada

namespace estrada {

namespace {

// What the player sees of a failed download: the look is kept, and one line however often the
// address is asked for.
void LogFailedDownload(const std::string& url, const std::string& error, bool repeated) {
  // The warning appears only for a first failure and carries the redacted address; the error
  // detail is logged every time.
  if (!repeated) Log::Warning("Não conseguiu carregar a imagem de " + RedactUrl(url));
  Log::Info("image download: " + error);
}

}  // namespace

Truck_Manager* skinSave::Vehicle() const {
  if (TruckManagerCode) return TruckManagerCode.get();
  Manager_Truck* m = Manager_Truck::instanciamanager.get();
  return m ? m->truckManagerCode.get() : nullptr;
}

void skinSave::SaveSkin(InputField* i) {
  // A null field stores an empty address. The store is written before the callback below runs, and
  // that callback does not wait for the download.
  Write(keys::UrlTexture, i ? i->text() : "");
  StartCoroutine("CarregarTextura", CarregarTextura(false));
  if (ApllyTextureAfter) ApllyTextureAfter();
}

void skinSave::SaveSkinVidro(InputField* i) {
  Write(keys::UrlTextureVidros, i ? i->text() : "");
  StartCoroutine("CarregarTexturaVidros", CarregarTextura(true));
  if (ApllyTextureAfter) ApllyTextureAfter();
}

void skinSave::Fechar() {
  // Clears only the stored addresses; textures already on the vehicle stay.
  Write(keys::UrlTexture, std::string());
  Write(keys::UrlTextureVidros, std::string());
}

Sequence skinSave::CarregarTextura(bool vidros) {
  if (InternetReachability() == NetworkReachability::NotReachable) co_return;
  const Ref<InputField>& field = vidros ? skinVidro : Skin;
  if (!field || field->text().empty()) {
    Log::Info("No url");
    co_await NextFrame();
    co_return;
  }
  Ref<skinSave> self = this;
  // The coroutine ends once the request is made, so the callback keeps its own copy of the address
  // for the log.
  ImageLoader::Instance().LoadUrl(
      field->text(), TamanhoMax,
      [self, vidros, url = field->text()](const std::string& key, const std::string& error,
                                          bool repeated) {
        if (!self) return;
        // Looked up when the picture arrives, not when it was asked for, so it dresses the vehicle
        // current at that moment. It may be null, which is checked after a failure has been
        // logged.
        Truck_Manager* tm = self->Vehicle();
        if (key.empty()) {
          LogFailedDownload(url, error, repeated);
          return;
        }
        if (!tm) return;
        if (vidros) {
          if (tm->Vidros) tm->Vidros->texture = key;
        } else {
          for (const Ref<MeshRenderer>& r : {tm->Skin, tm->SkinVolante})
            if (r) r->texture = key;
        }
      });
}

void URL_texture::skin() {
  // Also marks the latest request: emptying the field and pressing again makes url differ from the
  // address still downloading, so that picture is dropped on arrival.
  url = inputText ? inputText->text() : std::string();
  if (url.empty()) {
    Log::Info("No url");
    return;
  }
  Ref<URL_texture> self = this;
  ImageLoader::Instance().LoadUrl(
      url, TamanhoMax,
      [self, asked = url](const std::string& key, const std::string& error, bool repeated) {
        if (!self) return;
        if (key.empty()) {
          LogFailedDownload(asked, error, repeated);
          return;
        }
        // A later address typed meanwhile wins over an earlier one still on its way.
        if (self->url != asked) return;
        if (auto* r = self->GetComponent<MeshRenderer>()) r->texture = key;
      });
}

void CARREGASKINS::Start() {
  for (const std::string& base : bases) {
    // A model without a stored path is skipped, and one file that fails to decode does not stop
    // the rest.
    std::string path = Prefs().GetString(base + "SkinPath", "");
    if (path.empty()) continue;
    // Decoded (once, by content) so that the drive finds it ready; not shown here.
    std::string error;
    ImageLoader::Instance().LoadFile(path, TamanhoMax, error);
  }
  Log::Info("CarregouAsSkins ");
}

}  // namespace estrada
