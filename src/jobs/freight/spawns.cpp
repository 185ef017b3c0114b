#include "jobs/freight/spawns.h"

#include "vehicles/truck_manager.h"

namespace estrada {

const std::array<Spawns::Marcador, 16>& Spawns::Marcadores() {
  using S = Spawns;
  static const std::array<Marcador, 16> tabela = {{
      {"Concessionaria", &S::Concessionaria, &S::ReposConcessionaria},
      {"Empresa1", &S::Empresa1, &S::ReposEmpresa1},
      {"Porto", &S::Porto, &S::ReposPorto},
      {"Patio", &S::Patio, &S::ReposPatio},
      {"Refinaria", &S::Refinaria, &S::ReposRefinaria},
      {"Ceasa", &S::Ceasa, &S::ReposCeasa},
      {"Empresa3", &S::Empresa3, &S::ReposEmpresa3},
      {"Empresa2", &S::Empresa2, &S::ReposEmpresa2},
      {"Fazenda", &S::Fazenda, &S::ReposFazenda},
      {"Obra", &S::Obra, &S::ReposObra},
      {"Mercado", &S::Mercado, &S::ReposMercado},
      {"Garagem", &S::Garagem, &S::ReposGaragem},
      {"Posto", &S::Posto, &S::ReposPosto},
      {"Hospital", &S::Hospital, &S::ReposHospital},
      {"Oficina", &S::Oficina, &S::ReposOficina},
      {"Mercadinho", &S::Mercadinho, &S::ReposMercadinho},
  }};
  return tabela;
}

void Spawns::Repos(const Ref<Transform>& marcador) {
  Truck_Manager* tm = Truck_Manager::instancia.get();
  if (!tm || !tm->Veiculo || !marcador) return;
  tm->Veiculo->transform().SetPosition(marcador->position());
}

void Spawns::ReposConcessionaria() {
  Repos(Concessionaria);
}
void Spawns::ReposEmpresa1() {
  Repos(Empresa1);
}
void Spawns::ReposPorto() {
  Repos(Porto);
}
void Spawns::ReposPatio() {
  Repos(Patio);
}
void Spawns::ReposRefinaria() {
  Repos(Refinaria);
}
void Spawns::ReposCeasa() {
  Repos(Ceasa);
}
void Spawns::ReposEmpresa3() {
  Repos(Empresa3);
}
void Spawns::ReposEmpresa2() {
  Repos(Empresa2);
}
void Spawns::ReposFazenda() {
  Repos(Fazenda);
}
void Spawns::ReposObra() {
  Repos(Obra);
}
void Spawns::ReposMercado() {
  Repos(Mercado);
}
void Spawns::ReposGaragem() {
  Repos(Garagem);
}
void Spawns::ReposPosto() {
  Repos(Posto);
}
void Spawns::ReposHospital() {
  Repos(Hospital);
}
void Spawns::ReposOficina() {
  Repos(Oficina);
}
void Spawns::ReposMercadinho() {
  Repos(Mercadinho);
}

}  // namespace estrada
