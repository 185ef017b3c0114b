#pragma once
// What other players see of a vehicle: its cargo, headlights, horn, six accessories, the sign's
// text, the chassis variant, the skin images by address, the body colour and the owner's
// nickname over it. The owner reads its own vehicle on two timers and sends commands; the server
// keeps seventeen synchronised variables; every copy not owned here applies them on the same
// timers (receiving a value does nothing by itself).
//
// State record: initial form = the seventeen values in bit order (ObjActive int32, urlTexture,
// urlTextureVidros texts, LightFarol, Lameiro, AntenaPx, Foguinho, Letreiro, Defletor, CaixaSom
// bools, letreiroString, nicknameString texts, r, g, b float32, ChassiNormal, Horn bools); delta
// form = the 64-bit dirty mask, then each value whose bit is set, in bit order.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/netlayer/network_behaviour.h"
#include "platform/ui/widgets.h"

namespace estrada {

class AudioSource;
class MeshRenderer;
class NameTag;
class Truck_Manager;

class SyncObjState : public SyncBehaviour<SyncObjState> {
 public:
  // Scene data of the vehicle template.
  std::vector<Ref<GameObject>> Objetos;  // the cargo objects; copies show at most one
  Ref<GameObject> Light;
  float timeSync = 1.0f;  // seconds between cargo, light and horn passes
  Ref<GameObject> objLameiro, objAntenaPx, objFoguinho, objLetreiro, objDefletor, objCaixaSom;
  Ref<Text> textoLetreiro;  // the sign's text, found whether the sign is shown or not
  Ref<AudioSource> hornAudio;
  Ref<NameTag> nicknameTextMesh;
  Ref<GameObject> chassiClassic, chassiShort;
  Ref<Truck_Manager> registro;

  // Filled at start.
  std::vector<Ref<MeshRenderer>> Desativar, Desativar1;
  std::vector<Ref<MeshRenderer>> allRenderToLoadTexture, allRenderToLoadTextureVidros;
  bool JaCarregouSkin = false;

  // Synchronised, bits 0 ... 16.
  int32_t ObjActive = -1;
  std::string urlTexture, urlTextureVidros;
  bool LightFarol = false, Lameiro = false, AntenaPx = false, Foguinho = false, Letreiro = false,
       Defletor = false, CaixaSom = false;
  std::string letreiroString, nicknameString;
  float r = 1, g = 1, b = 1;
  bool ChassiNormal = true, Horn = false;

  using S = SyncObjState;
  using Sync = SyncTable<S, &S::ObjActive, &S::urlTexture, &S::urlTextureVidros, &S::LightFarol,
                         &S::Lameiro, &S::AntenaPx, &S::Foguinho, &S::Letreiro, &S::Defletor,
                         &S::CaixaSom, &S::letreiroString, &S::nicknameString, &S::r, &S::g,
                         &S::b, &S::ChassiNormal, &S::Horn>;

  Command<std::string, std::string, std::string> CmdSetUrl{this, "CmdSetUrl", &S::OnSetUrl};
  Command<int32_t, bool, std::string> CmdAtualizeAcessorios{this, "CmdAtualizeAcessorios",
                                                            &S::OnAtualizeAcessorios};
  Command<float, float, float> CmdSetColor{this, "CmdSetColor", &S::OnSetColor};
  Command<bool> CmdSetChassi{this, "CmdSetChassi", &S::OnSetChassi};
  Command<bool> CmdSetLight{this, "CmdSetLight", &S::OnSetLight};
  Command<bool> CmdSetHorn{this, "CmdSetHorn", &S::OnSetHorn};
  Command<int32_t> CmdAtualizeCarga{this, "CmdAtualizeCarga", &S::OnAtualizeCarga};

  void Start() override;

  // After the player saved a skin address: the addresses go out 3 s later.
  void ApllyTextureAfter();
  void ResetSkin(Color cor);
  void VerifyCarga();
  void VerifyAcessorios();
  void AjustChassi();
  void InvokeTexture();

 private:
  void OnSetUrl(std::string url, std::string urlvidros, std::string nickname);
  void OnAtualizeAcessorios(int32_t i, bool atv, std::string txt);
  void OnSetColor(float _r, float _g, float _b);
  void OnSetChassi(bool Classic);
  void OnSetLight(bool i);
  void OnSetHorn(bool i);
  void OnAtualizeCarga(int32_t index);
  void SendStoredUrls();
  void CarregarTextura(const std::string& url, bool vidros);
};

}  // namespace estrada
