/*
 * Turns the needs JSON into a checked Lojas value, or into an error text that names the entry at
 * fault. LoadLojas reads the file's bytes and hands them to ParseLojas, which pulls out fields
 * through Member, Texto and Numero. Those helpers throw Bad on the first fault, and ParseLojas
 * catches it together with the JSON library's own exceptions, so these failures reach the caller
 * as LojasResult::error.
 */
#include "needs/comidas.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace estrada {

namespace {

using json = nlohmann::json;

struct Bad : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference returned points into `o`, so the parsed document must outlive every use of it.
// `where` is the path shown in errors, such as "comidas[2]".
const json& Member(const json& o, const char* key, const std::string& where) {
  if (!o.is_object() || !o.contains(key)) throw Bad(where + ": missing \"" + key + "\"");
  return o.at(key);
}

std::string Texto(const json& o, const char* key, const std::string& where) {
  const json& v = Member(o, key, where);
  // An empty string is refused just like a wrong type, so every text field that gets through has
  // at least one character.
  if (!v.is_string() || v.get<std::string>().empty())
    throw Bad(where + "." + key + ": not a text");
  return v.get<std::string>();
}

float Numero(const json& o, const char* key, const std::string& where, float lo, float hi) {
  const json& v = Member(o, key, where);
  if (!v.is_number()) throw Bad(where + "." + key + ": not a number");
  double d = v.get<double>();
  // Both bounds are inclusive and are tested on the double, before narrowing to float.
  if (!std::isfinite(d) || d < lo || d > hi)
    throw Bad(where + "." + key + ": " + std::to_string(d) + " is outside " + std::to_string(lo) +
              ".." + std::to_string(hi));
  return static_cast<float>(d);
}

}  // namespace

LojasResult ParseLojas(std::string_view text) {
  LojasResult r;
  try {
    json doc = json::parse(text);
    Lojas l;
    const json& fome = Member(doc, "fome", "necessidades");
    l.chaveFome = Texto(fome, "chave", "fome");
    l.variacaoPorSegundo = Numero(fome, "variacao_por_segundo", "fome", 0, 1);
    // The range check comes before the cast, so the conversion cannot overflow or give 0; a
    // fraction is dropped, 10.9 becoming 10.
    l.tempoSalvarFome = static_cast<int>(Numero(fome, "tempo_salvar_fome", "fome", 1, 3600));
    l.tempoSalvarCombustivel =
        static_cast<int>(Numero(fome, "tempo_salvar_combustivel", "fome", 1, 3600));
    std::set<std::string> botoes, operacoes;
    const json& comidas = Member(doc, "comidas", "necessidades");
    if (!comidas.is_array()) throw Bad("necessidades.comidas: not a list");
    for (size_t i = 0; i < comidas.size(); ++i) {
      std::string w = "comidas[" + std::to_string(i) + "]";
      const json& c = comidas[i];
      ItemComida item;
      item.operacao = Texto(c, "operacao", w);
      item.botao = Texto(c, "botao", w);
      item.nome = Texto(c, "nome", w);
      float menu = Numero(c, "menu", w, 1, 2);
      // Numero lets fractions between the bounds through, so 1.5 gets this far and has to be
      // turned away here.
      if (menu != 1 && menu != 2) throw Bad(w + ".menu: 1 or 2");
      item.menu = static_cast<int>(menu);
      item.incremento = Numero(c, "incremento", w, 0, 1);
      item.preco = Numero(c, "preco", w, 0, 1e6f);
      item.textoComida = Texto(c, "texto_comida", w);
      item.textoDinheiro = Texto(c, "texto_dinheiro", w);
      // insert copies the name and reports false when it is already in the set; the item itself is
      // moved into the list only after both checks.
      if (!botoes.insert(item.botao).second) throw Bad(w + ": button " + item.botao + " repeated");
      if (!operacoes.insert(item.operacao).second)
        throw Bad(w + ": operation " + item.operacao + " repeated");
      l.comidas.push_back(std::move(item));
    }
    const json& cores = Member(doc, "cores_cabelo", "necessidades");
    if (!cores.is_array()) throw Bad("necessidades.cores_cabelo: not a list");
    std::set<std::string> nomes;
    for (size_t i = 0; i < cores.size(); ++i) {
      std::string w = "cores_cabelo[" + std::to_string(i) + "]";
      CorCabelo cor;
      cor.nome = Texto(cores[i], "nome", w);
      const json& rgba = Member(cores[i], "rgba", w);
      if (!rgba.is_array() || rgba.size() != 4) throw Bad(w + ".rgba: four numbers");
      float v[4];
      for (int k = 0; k < 4; ++k) {
        if (!rgba[k].is_number()) throw Bad(w + ".rgba: four numbers");
        double d = rgba[k].get<double>();
        if (!std::isfinite(d) || d < 0 || d > 1) throw Bad(w + ".rgba: each part within 0..1");
        v[k] = static_cast<float>(d);
      }
      cor.cor = {v[0], v[1], v[2], v[3]};
      if (!nomes.insert(cor.nome).second) throw Bad(w + ": colour " + cor.nome + " repeated");
      l.cores.push_back(std::move(cor));
    }
    // Reached only when every entry passed. A throw earlier leaves `lojas` empty and discards the
    // half-filled `l`.
    r.lojas = std::move(l);
  } catch (const json::exception& e) {
    r.error = std::string("not JSON: ") + e.what();
  } catch (const Bad& e) {
    r.error = e.what();
  }
  return r;
}

LojasResult LoadLojas(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, file.string() + ": cannot be read"};
  std::ostringstream s;
  s << in.rdbuf();
  LojasResult r = ParseLojas(s.str());
  if (!r.lojas) r.error = file.string() + ": " + r.error;
  return r;
}

}  // namespace estrada
