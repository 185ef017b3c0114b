#pragma once
// Console script pieces the app tests share: from the first truck's showroom page to the
// start-point choice of an offline drive.
namespace estrada::testing {

inline constexpr const char* kStartOfflineDrive = R"(press ModeloCargo2218/BotaoComecar1
step 1
press EscolheuCargo2218/ObjAtual/EscolheuOffline
step 1
press EscolheuCargo2218/OBJAtivaOffline/BotaoJogarOffline
step 2
)";

}  // namespace estrada::testing
