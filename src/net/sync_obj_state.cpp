/*
 * Carries a vehicle's looks from its owner to the other players' copies. Start gathers the
 * renderers and sets two repeating passes, VerifyCarga and VerifyAcessorios. In both, the owner
 * reads its scene objects and sends commands, the handlers write the values into the synchronised
 * variables, and a copy puts those variables on its own objects. Handlers touch no scene object,
 * so a change shows at the copy's next pass. Skin addresses travel the same way, but the pass
 * schedules their download only once.
 */
#include "net/sync_obj_state.h"

#include "core/stored_keys.h"
#include "platform/engine/log.h"
#include "platform/services/image_loader.h"
#include "platform/web/reachability.h"
#include "platform/world/audio_source.h"
#include "platform/world/mesh_renderer.h"
#include "platform/world/name_tag.h"
#include "vehicles/truck_manager.h"

namespace estrada {

namespace {

// The largest side a skin picture from the web is kept at, in pixels.
constexpr int kSkinSide = 1024;

// An unset reference counts as off, so a vehicle lacking a part needs no case of its own.
bool ActiveSelf(const Ref<GameObject>& go) { return go && go->activeSelf(); }

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void SyncObjState::Start() {
  if (isOwned()) {
    // A skin given by address lasts until the vehicle is made again.
    Write(keys::UrlTexture, "");
    Write(keys::UrlTextureVidros, "");
  }
  // Emptied first, so that running Start again would not list a renderer twice.
  Desativar.clear();
  Desativar1.clear();
  allRenderToLoadTexture.clear();
  allRenderToLoadTextureVidros.clear();
  if (registro) {
    for (auto& pane : registro->VidrosChuvaLD)
      if (pane)
        if (auto* mr = pane->GetComponent<MeshRenderer>()) Desativar.emplace_back(mr);
    for (auto& pane : registro->VidrosChuvaLE)
      if (pane)
        if (auto* mr = pane->GetComponent<MeshRenderer>()) Desativar1.emplace_back(mr);
    for (const Ref<MeshRenderer>& mr : {registro->Skin, registro->SkinVolante})
      if (mr) allRenderToLoadTexture.push_back(mr);
    if (registro->Vidros) allRenderToLoadTextureVidros.push_back(registro->Vidros);
  }
  if (hornAudio) {
    hornAudio->spatialBlend = 1;
    hornAudio->rolloffMode = AudioSource::Rolloff::Linear;
    hornAudio->maxDistance = 75;
  }
  // The body surfaces of other players' copies start white, to be tinted by the synchronised
  // colour or covered by a skin; the owner keeps the paint its registry restored.
  if (!isOwned())
    for (auto& mr : allRenderToLoadTexture)
      if (mr) mr->color = Color::white();
  // With timeSync at 1, a change can wait about 1 s for the owner's pass and about another for the
  // copy's.
  InvokeRepeating("VerifyCarga", [this] { VerifyCarga(); }, 1.0f, timeSync);
  InvokeRepeating("VerifyAcessorios", [this] { VerifyAcessorios(); }, 5.0f, 5.0f);
  // Comes after the two keys are written above, so the command carries those values and not an
  // earlier vehicle's addresses.
  if (isOwned() && isClient()) SendStoredUrls();
}

void SyncObjState::SendStoredUrls() {
  CmdSetUrl(Read(keys::UrlTexture), Read(keys::UrlTextureVidros), Read(keys::Nickname));
}

// Ownership is tested when the timer fires, not when it is set, since it may change in those 3 s.
void SyncObjState::ApllyTextureAfter() {
  Invoke("InvokeTexture", [this] {
    if (isOwned() && isClient()) SendStoredUrls();
  }, 3.0f);
}

// Only the body's address is replaced: the glass address and the nickname go back as they stand,
// because CmdSetUrl overwrites all three. The colour passed in is not used.
void SyncObjState::ResetSkin(Color) {
  if (isClient()) CmdSetUrl("", urlTextureVidros, nicknameString);
}

void SyncObjState::VerifyCarga() {
  if (isOwned()) {
    if (!isClient()) return;
    // Read through the hierarchy, so a lamp under a switched-off parent counts as off.
    CmdSetLight(Light && Light->activeInHierarchy());
    CmdSetHorn(hornAudio && hornAudio->isPlaying());
    // Sends -1 for each inactive object until the first active one, whose index ends the loop.
    // With only the third active, -1, -1 and 2 go out and the 2 stands, so this relies on commands
    // being carried out in order. With none active the value stays -1.
    for (size_t i = 0; i < Objetos.size(); ++i) {
      if (!ActiveSelf(Objetos[i])) {
        CmdAtualizeCarga(-1);
        continue;
      }
      CmdAtualizeCarga(static_cast<int32_t>(i));
      break;
    }
    return;
  }
  // The flag is set when the download is scheduled, not when it ends, so the passes in between do
  // not schedule it again.
  if (!JaCarregouSkin && !urlTexture.empty()) {
    Invoke("InvokeTexture", [this] { InvokeTexture(); }, 1.0f);
    JaCarregouSkin = true;
  }
  // Repeated on every pass, so a pane's renderer switched on elsewhere goes off again at the next
  // one.
  for (auto* list : {&Desativar, &Desativar1})
    for (auto& mr : *list)
      if (mr) mr->SetEnabled(false);
  if (nicknameTextMesh) nicknameTextMesh->text = nicknameString;
  Show(Light, LightFarol);
  // The copy's own registry sleeps, so its lamps are lit here.
  if (registro)
    for (estrada::Light* l : {registro->Farol.get(), registro->Farol2.get()})
      if (l) l->intensity = LightFarol ? 1.0f : 0.0f;
  if (hornAudio) {
    // Played only while silent, so a horn held over several passes is not started anew each time.
    if (Horn && !hornAudio->isPlaying()) hornAudio->Play();
    if (!Horn) hornAudio->Stop();
  }
  // An ObjActive of -1 equals no index and so hides all the cargo.
  for (size_t i = 0; i < Objetos.size(); ++i) Show(Objetos[i], static_cast<int32_t>(i) == ObjActive);
}

void SyncObjState::VerifyAcessorios() {
  // Runs for owner and copy alike, as it tells the two apart itself.
  AjustChassi();
  if (isOwned()) {
    if (!isClient()) return;
    // The numbers 0 to 5 are the cases of OnAtualizeAcessorios and must change together with them;
    // the text is used for number 3 only.
    CmdAtualizeAcessorios(0, ActiveSelf(objLameiro), "");
    CmdAtualizeAcessorios(1, ActiveSelf(objAntenaPx), "");
    CmdAtualizeAcessorios(2, ActiveSelf(objFoguinho), "");
    CmdAtualizeAcessorios(3, ActiveSelf(objLetreiro), textoLetreiro ? textoLetreiro->text : "");
    CmdAtualizeAcessorios(4, ActiveSelf(objDefletor), "");
    CmdAtualizeAcessorios(5, ActiveSelf(objCaixaSom), "");
    // So that other players see the paint: without it every copy of an unskinned body would
    // wear the template's colour.
    if (registro && registro->Skin) {
      Color c = registro->Skin->color;
      CmdSetColor(c.r, c.g, c.b);
    }
    return;
  }
  Show(objLameiro, Lameiro);
  Show(objAntenaPx, AntenaPx);
  Show(objFoguinho, Foguinho);
  Show(objLetreiro, Letreiro);
  Show(objDefletor, Defletor);
  Show(objCaixaSom, CaixaSom);
  if (textoLetreiro) textoLetreiro->text = letreiroString;
  // A body with a skin address is left out, or each pass would tint the picture that
  // CarregarTextura shows on white.
  if (urlTexture.empty() && registro && registro->Skin) registro->Skin->color = {r, g, b, 1};
}

// A vehicle without a classic chassis object has no variants here: its owner sends nothing and its
// copies change nothing.
void SyncObjState::AjustChassi() {
  if (!chassiClassic) return;
  if (isOwned()) {
    if (isClient()) CmdSetChassi(chassiClassic->activeSelf());
    return;
  }
  // The two objects exclude each other: true shows the classic one and hides the short one.
  chassiClassic->SetActive(ChassiNormal);
  Show(chassiShort, !ChassiNormal);
}

void SyncObjState::InvokeTexture() {
  CarregarTextura(urlTexture, false);
  CarregarTextura(urlTextureVidros, true);
}

void SyncObjState::CarregarTextura(const std::string& url, bool vidros) {
  if (InternetReachability() == NetworkReachability::NotReachable) return;
  if (url.empty()) {
    Log::Info("No url");
    return;
  }
  // Lets the callback, which may run long after this call, test whether the vehicle still exists
  // before it touches the renderer lists.
  Ref<SyncObjState> self = this;
  ImageLoader::Instance().LoadUrl(
      url, kSkinSide, [self, url, vidros](const std::string& key, const std::string& error,
                                          bool repeated) {
        // A failed download keeps the paint: nothing half-decoded is ever put on the body.
        if (key.empty()) {
          if (!repeated) Log::Warning("Não conseguiu carregar a imagem de " + url + " (" + error + ")");
          return;
        }
        if (!self) return;
        for (auto& mr : vidros ? self->allRenderToLoadTextureVidros : self->allRenderToLoadTexture) {
          if (!mr) continue;
          mr->texture = key;
          // White, so that the earlier paint does not tint the picture.
          mr->color = Color::white();
        }
      });
}

// Each command replaces all three values, so a sender that means to change one must pass the other
// two along.
void SyncObjState::OnSetUrl(std::string url, std::string urlvidros, std::string nickname) {
  SetSyncVar<&S::urlTexture>(std::move(url));
  SetSyncVar<&S::urlTextureVidros>(std::move(urlvidros));
  SetSyncVar<&S::nicknameString>(std::move(nickname));
}

void SyncObjState::OnAtualizeAcessorios(int32_t i, bool atv, std::string txt) {
  switch (i) {
    case 0: SetSyncVar<&S::Lameiro>(atv); break;
    case 1: SetSyncVar<&S::AntenaPx>(atv); break;
    case 2: SetSyncVar<&S::Foguinho>(atv); break;
    case 3:
      SetSyncVar<&S::Letreiro>(atv);
      SetSyncVar<&S::letreiroString>(std::move(txt));
      break;
    case 4: SetSyncVar<&S::Defletor>(atv); break;
    case 5: SetSyncVar<&S::CaixaSom>(atv); break;
    default: break;
  }
}

// Only three channels travel; VerifyAcessorios sets the alpha to 1 on the copy.
void SyncObjState::OnSetColor(float _r, float _g, float _b) {
  SetSyncVar<&S::r>(_r);
  SetSyncVar<&S::g>(_g);
  SetSyncVar<&S::b>(_b);
}

void SyncObjState::OnSetChassi(bool Classic) { SetSyncVar<&S::ChassiNormal>(Classic); }
void SyncObjState::OnSetLight(bool i) { SetSyncVar<&S::LightFarol>(i); }
void SyncObjState::OnSetHorn(bool i) { SetSyncVar<&S::Horn>(i); }
// Stored as it comes: VerifyCarga only compares the number with its loop index and never looks up
// an object by it.
void SyncObjState::OnAtualizeCarga(int32_t index) { SetSyncVar<&S::ObjActive>(index); }

}  // namespace estrada
