/*
 * Moves a walker from waypoint to waypoint, one step a frame, and fires the events of its route.
 * The shared Update advances localAtual and reports each new target to the subclass through
 * NovoAlvo, or calls Terminou after the last one. Preparar sets the first target on enabling. Both
 * walkers remember a local starting pose: Passageiro returns to it when it finishes, DesceBus when
 * it is next enabled.
 */
#include "jobs/passengers/passageiro.h"

#include "platform/engine/engine.h"

namespace estrada {

namespace {

void Mostra(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

void Toca(const Ref<AudioSource>& som) {
  if (som) som->Play();
}

}  // namespace

// With five waypoints a start index of 4 is kept, while 5 or -1 becomes 0. inverter is set here
// but not cleared, which is why DesceBus::OnEnable clears it itself.
void CaminhoPassageiro::Preparar() {
  localAtual = destinoInicial < static_cast<int>(locais.size()) && destinoInicial >= 0
                   ? destinoInicial
                   : 0;
  if (comecarInvertido) inverter = true;
}

void CaminhoPassageiro::Update() {
  if (inverter || locais.empty()) return;
  if (localAtual < 0 || localAtual >= static_cast<int>(locais.size())) localAtual = 0;
  Transform& t = transform();
  GameObject* alvo = locais[static_cast<size_t>(localAtual)].get();
  if (!alvo) return;
  if (Distance(t.position(), alvo->transform().position()) < kChegada) {
    if (localAtual < static_cast<int>(locais.size()) - 1) {
      ++localAtual;
      NovoAlvo(localAtual);
    } else if (reiniciarSequencia) {
      localAtual = 0;
    } else {
      Terminou();
      return;
    }
    alvo = locais[static_cast<size_t>(localAtual)].get();
    // NovoAlvo may have switched this object off, as DesceBus does at 16; the walk then stops
    // without another step.
    if (!alvo || !gameObject()->activeInHierarchy()) return;
  }
  Vec3 de = t.position(), para = alvo->transform().position();
  float passo = velocidade * gameObject()->engine().time().deltaTime;
  float falta = Distance(de, para);
  // At 10 units per second and a 0.02 s frame, passo is 0.2: from 5 units away the walker covers
  // 4% of the gap, and from 0.15 it lands exactly on the target instead of overshooting.
  t.SetPosition(falta <= passo ? para : de + (para - de) * (passo / falta));
}

void Passageiro::Start() {
  if (guardado_) return;
  startedPos = transform().localPosition;
  startedRoot = transform().localRotation;
  guardado_ = true;
}

void Passageiro::OnEnable() {
  Preparar();
}

void Passageiro::OnDisable() {
  if (Descendo) Mostra(PersonagemSentado, false);
  // A preset start index lasts for one enabling; the next walk begins at waypoint 0.
  destinoInicial = 0;
}

// indice is the waypoint now headed for, so these events happen as the one before it is reached.
void Passageiro::NovoAlvo(int indice) {
  if (indice < static_cast<int>(Rotacoes.size())) {
    Vec3 e = Rotacoes[static_cast<size_t>(indice)];
    transform().localRotation = Quat::Euler(e.x, e.y, e.z);
  }
  if (indice == 3) {
    Mostra(PortaAberta, false);
    Mostra(PortaFechada, true);
  }
  if (static_cast<float>(indice) == ValorParaAparecerPersonagemSentado)
    Mostra(PersonagemSentado, true);
}

void Passageiro::Terminou() {
  // Back where it stood, ready for the next bus.
  gameObject()->SetActive(false);
  transform().localPosition = startedPos;
  transform().localRotation = startedRoot;
}

void DesceBus::Start() {
  Preparar();
}

void DesceBus::OnEnable() {
  if (!guardado_) {
    inicioPos_ = transform().localPosition;
    inicioRot_ = transform().localRotation;
    guardado_ = true;
  } else {
    transform().localPosition = inicioPos_;
    transform().localRotation = inicioRot_;
  }
  Preparar();
  if (!comecarInvertido) inverter = false;
}

void DesceBus::NovoAlvo(int indice) {
  switch (indice) {
    case 8:
      // This turn is relative to the current rotation, so OnEnable has to restore the saved one,
      // or every trip would add another 90 degrees.
      transform().localRotation = transform().localRotation * Quat::Euler(0, -90, 0);
      break;
    case 10:
      Toca(SoundPortaAberta);
      Mostra(PortaParada, false);
      Mostra(PortaAberta2, true);
      Mostra(PortaFechada, false);
      break;
    case 14:
      Toca(SomPassageiroAleatorio);
      break;
    case 15:
      Toca(SoundPortaFecha);
      Mostra(PortaAberta, false);
      Mostra(PortaFechada, true);
      break;
    case 16:
      gameObject()->SetActive(false);
      break;
    default:
      break;
  }
}

void DesceBus::Terminou() {
  gameObject()->SetActive(false);
  inverter = true;
}

}  // namespace estrada
