/*
 * Holds the freight jobs as compile-time tables and hands them out by constant reference. A job
 * row names its depot and delivery point by enum, and the enum value is the index into that
 * place's own table, so a caller goes from TabelaFretes through Info to the pay and the scene
 * names. The data is constant, so calls need no order among themselves. Row order is the contract:
 * moving a row changes what an enum value or a job number means.
 */
#include "jobs/freight/fretes_tabela.h"

namespace estrada {

namespace {

// One row per depot, in the order of Origem, because Info uses the enum value as the index. A row
// left out would still compile: the later ones would move up and the last entry would hold a null
// name and false.
constexpr std::array<InfoOrigem, kOrigens> kInfoOrigens = {{
    {"Concessionaria", false},
    {"Empresa1", false},
    {"Empresa2", false},
    {"Empresa3", false},
    {"Porto", false},
    {"Patio", false},
    {"Refinaria", false},
    {"Ceasa", true},
    {"Fazenda", false},
}};

// Rows follow the order of Destino. Pay hangs on the destination alone: the runs to Concessionaria
// from Porto and from Empresa3 both bring 2500, or 5000 doubled. The names are spelled out because
// they do not all share one suffix: Garagem has the component TerminaGaragemMunicipal, Posto has
// TerminaPosto1.
constexpr std::array<InfoDestino, kDestinos> kInfoDestinos = {{
    {"TerminaGaragem", "GPSGaragem", "TerminaGaragemMunicipal", "Garagem", "GARAGEM MUNICIPAL",
     1800},
    {"TerminaOficina", "GPSOficina", "TerminaOficina", "Oficina", "OFICINA", 1600},
    {"TerminaEmpresa2", "GPSEmpresa2", "TerminaEmpresa2", "Empresa2", "EMPRESA 2", 2100},
    {"TerminaMercadinho", "GPSMercadinho", "TerminaMercadinho", "Mercadinho", "MERCADINHO", 2250},
    {"TerminaHospital", "GPSHospital", "TerminaHospital", "Hospital", "HOSPITAL", 2100},
    {"TerminaPorto", "GPSPorto", "TerminaPorto", "Porto", "PORTO", 1250},
    {"TerminaConcessionaria", "GPSConcessionaria", "TerminaConcessionaria", "Concessionaria",
     "CONCESSIONÁRIA", 2500},
    {"TerminaFazenda", "GPSFazenda", "TerminaFazenda", "Fazenda", "FAZENDA", 2600},
    {"TerminaCeasa", "GPSCeasa", "TerminaCeasa", "Ceasa", "CEASA", 2250},
    {"TerminaObra", "GPSObra", "TerminaObra", "Obra", "OBRA", 2800},
    {"TerminaPosto", "GPSPosto", "TerminaPosto1", "Posto", "POSTO", 2250},
    {"TerminaMercado", "GPSMercado", "TerminaMercadao", "Mercado", "MERCADÃO", 1600},
}};

using O = Origem;
using D = Destino;
using C = Carreta;
using B = Corpo;

// Rows are grouped by depot, and the number ending each image slot counts within the group. 21
// rows stand before the Ceasa group, so CeasaParaFazenda has index 22; it is the "row 23" of
// kVagaFixaCeasa, counted from one, and the only row with vagaFixa set. Trailer and body are
// chosen separately: a Container appears with CargaBau, CargaVerduras2 and PranchaCarro, so
// neither can be derived from the other.
constexpr std::array<LinhaFrete, kFretes> kLinhas = {{
    {"ConcessionariaParaGaragemMunicipal", "AceitouFreteConcessionariaGaragemMunicipal",
     "ConcessionariaFrete1", O::Concessionaria, D::Garagem, C::Prancha, B::PranchaCarro, false,
     false},
    {"ConcessionariaParaOficina", "AceitouFreteConcessionariaOficina", "ConcessionariaFrete2",
     O::Concessionaria, D::Oficina, C::Container, B::CargaBau, false, false},
    {"ConcessionariaParaEmpresa2", "AceitouFreteConcessionariaEmpresa2", "ConcessionariaFrete3",
     O::Concessionaria, D::Empresa2, C::Cegonha, B::PranchaTrator, false, false},
    {"Empresa1ParaMercadinho", "AceitouFreteEmpresa1Mercadinho", "Empresa1Frete1", O::Empresa1,
     D::Mercadinho, C::Container, B::CargaVerduras2, false, false},
    {"Empresa1ParaHospital", "AceitouFreteEmpresa1Hospital", "Empresa1Frete2", O::Empresa1,
     D::Hospital, C::Container, B::CargaBau, false, false},
    {"Empresa1ParaPorto", "AceitouFreteEmpresa1Porto", "Empresa1Frete3", O::Empresa1, D::Porto,
     C::Pallets, B::CargaGranel, false, false},
    {"PortoParaConcessionaria", "AceitouFretePortoConcessionaria", "PortoFrete1", O::Porto,
     D::Concessionaria, C::Cegonha, B::PranchaCarro, false, false},
    {"PortoParaFazenda", "AceitouFretePortoFazenda", "PortoFrete2", O::Porto, D::Fazenda,
     C::Cacamba, B::CargaObras, false, false},
    {"PortoParaCeasa", "AceitouFretePortoCeasa", "PortoFrete3", O::Porto, D::Ceasa, C::Verdura,
     B::CargaVerduras2, false, false},
    {"PortoParaEmpresa2", "AceitouFretePortoEmpresa2", "PortoFrete4", O::Porto, D::Empresa2,
     C::Pallets, B::CargaBau, false, false},
    {"PatioParaObra", "AceitouFretePatioObra", "PatioFrete1", O::Patio, D::Obra, C::Prancha,
     B::CargaConcreto, true, false},
    {"PatioParaOficina", "AceitouFretePatioOficina", "PatioFrete2", O::Patio, D::Oficina,
     C::Container, B::PranchaCarro, false, false},
    {"RefinariaParaGaragemMunicipal", "AceitouFreteRefinariaGaragemMunicipal", "RefinariaFrete1",
     O::Refinaria, D::Garagem, C::Combustivel, B::CargaCombustivel2, false, false},
    {"RefinariaParaPostoDG", "AceitouFreteRefinariaPostoDG", "RefinariaFrete2", O::Refinaria,
     D::Posto, C::Combustivel, B::CargaCombustivel2, false, false},
    {"RefinariaParaFazenda", "AceitouFreteRefinariaFazenda", "RefinariaFrete3", O::Refinaria,
     D::Fazenda, C::Combustivel, B::CargaCombustivel2, false, false},
    {"Empresa2ParaPorto", "AceitouFreteEmpresa2Porto", "Empresa2Frete1", O::Empresa2, D::Porto,
     C::Container, B::CargaBau, false, false},
    {"Empresa2ParaObra", "AceitouFreteEmpresa2Obra", "Empresa2Frete2", O::Empresa2, D::Obra,
     C::Cacamba, B::CargaObras, false, false},
    {"Empresa2ParaHospital", "AceitouFreteEmpresa2Hospital", "Empresa2Frete3", O::Empresa2,
     D::Hospital, C::Container, B::CargaBau, false, false},
    {"FazendaParaCeasa", "AceitouFreteFazendaCeasa", "FazendaFrete1", O::Fazenda, D::Ceasa,
     C::Verdura, B::CargaVerduras2, false, false},
    {"FazendaParaHospital", "AceitouFreteFazendaHospital", "FazendaFrete2", O::Fazenda, D::Hospital,
     C::Verdura, B::CargaVerduras2, false, false},
    {"FazendaParaOficina", "AceitouFreteFazendaOficina", "FazendaFrete3", O::Fazenda, D::Oficina,
     C::Prancha, B::PranchaTrator, false, false},
    {"CeasaParaMercadão", "AceitouFreteCeasaMercadao", "CeasaFrete1", O::Ceasa, D::Mercado,
     C::Verdura, B::CargaVerduras2, false, false},
    {"CeasaParaFazenda", "AceitouFreteCeasaFazenda", "CeasaFrete2", O::Ceasa, D::Fazenda,
     C::Cacamba, B::CargaBau, false, true},
    {"CeasaParaMercadinho", "AceitouFreteCeasaMercadinho", "CeasaFrete3", O::Ceasa, D::Mercadinho,
     C::Verdura, B::CargaVerduras2, false, false},
    {"Empresa3ParaConcessionaria", "AceitouFreteEmpresa3Concessionaria", "Empresa3Frete1",
     O::Empresa3, D::Concessionaria, C::Container, B::CargaBau, false, false},
    {"Empresa3ParaObra", "AceitouFreteEmpresa3Obra", "Empresa3Frete2", O::Empresa3, D::Obra,
     C::Cacamba, B::CargaCacambaTerra, true, false},
    {"Empresa3ParaMercadinho", "AceitouFreteEmpresa3Mercadinho", "Empresa3Frete3", O::Empresa3,
     D::Mercadinho, C::Pallets, B::CargaBau, false, false},
}};

}  // namespace

// Neither the cast nor the array's operator[] checks the range, so the value must be an enumerator
// that has a row. The table lasts as long as the program, so the reference may be kept.
const InfoOrigem& Info(Origem o) {
  return kInfoOrigens[static_cast<size_t>(o)];
}
// The argument's enum type picks the table: Info(Destino::Porto) gives the row that pays 1250,
// Info(Origem::Porto) the depot's row.
const InfoDestino& Info(Destino d) {
  return kInfoDestinos[static_cast<size_t>(d)];
}
const std::array<LinhaFrete, kFretes>& TabelaFretes() {
  return kLinhas;
}

}  // namespace estrada
