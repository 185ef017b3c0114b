/*
 * Fills the server list: counts and record ages come from the presence database, round trips from
 * a ping. CallFindTexts collects the rows' texts; PuxarDados then resets the lines, starts the
 * ping and sends the first request, and each record that UpInfo reads leads to the next request.
 * Update redraws the state lines as answers come and the ages grow. Server n has index n - 1 in
 * linhas_ and port 7000 + n. Apart from the list, Start gives the stored port to the session's
 * transport.
 */
#include "net/push_info_database.h"

#include <chrono>

#include "core/game_config.h"
#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/netlayer/network_manager.h"
#include "platform/store/store.h"
#include "platform/web/web.h"

namespace estrada {

void pushInfoDatabase::Start() {
  if (!networkManager) return;
  // A transport set on this component goes before the manager's own.
  NetworkTransport* transport =
      networkTransport ? networkTransport.get() : networkManager->networkTransport.get();
  if (!transport) return;
  const float stored = Read(keys::Port);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too;
  // converting a value outside uint16_t's range below would be undefined.
  if (!(stored >= 0.0f && stored <= 65535.0f)) {
    Log::Warning("stored port " + std::to_string(stored) + " is not a UDP port; using 0");
    transport->port = 0;
    return;
  }
  transport->port = static_cast<uint16_t>(stored);
}

namespace {

int64_t AgoraMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const Color kRespondeu{0.85f, 0.95f, 0.85f, 1}, kSemResposta{1, 0.45f, 0.35f, 1};

}  // namespace

std::string EstadoDoServidor(bool lido, std::optional<int64_t> idadeMs, ServerPing::Result ping) {
  std::string idade;
  if (!lido) {
    idade = "sem registro";
  } else if (!idadeMs) {
    idade = "sem data";
  } else {
    // A database clock a little ahead of ours reads as now, not as a time to come.
    const int64_t s = std::max<int64_t>(0, *idadeMs) / 1000;
    if (s < 60) {
      idade = "agora";
    } else if (s < 3600) {
      // Division cuts off the rest: 3599 s reads as 59 min, and 3600 s is the first to read as 1
      // h.
      idade = "há " + std::to_string(s / 60) + " min";
    } else if (s < 48 * 3600) {
      idade = "há " + std::to_string(s / 3600) + " h";
    } else {
      // Hours run up to 47, so this starts at 172800 s, which is 2 days, and the plural fits.
      idade = "há " + std::to_string(s / 86400) + " dias";
    }
  }
  std::string volta;
  switch (ping.state) {
    case ServerPing::State::Waiting:
      volta = "…";
      break;
    case ServerPing::State::Answered:
      volta = ping.roundTripMs == 0 ? "< 1 ms" : std::to_string(ping.roundTripMs) + " ms";
      break;
    case ServerPing::State::NoAnswer:
      volta = "SEM RESPOSTA";
      break;
  }
  return idade + " · " + volta;
}

void pushInfoDatabase::CallFindTexts(Transform* ServersGO) {
  PlayersData1.clear();
  EstadoServidores.clear();
  ListaServers.clear();  // rows found again on each showing, not appended twice
  if (!ServersGO) return;
  for (int n = 1; n <= ServersSize; ++n)
    if (Transform* row = ServersGO->Find("Servidor" + std::to_string(n)))
      ListaServers.emplace_back(row->gameObject());
  for (auto& row : ListaServers) {
    if (!row) continue;
    if (Transform* t = row->transform().Find("QuantiaDePlayers"))
      if (auto* text = t->gameObject()->GetComponent<Text>()) PlayersData1.emplace_back(text);
    Text* estado = nullptr;
    if (Transform* t = row->transform().Find("EstadoServidor"))
      estado = t->gameObject()->GetComponent<Text>();
    EstadoServidores.emplace_back(estado);  // kept in row order, holes included
  }
}

void pushInfoDatabase::PuxarDados() {
  // Every line goes back to "sem registro" for the new showing; the max keeps a negative
  // ServersSize from becoming a huge size.
  linhas_.assign(static_cast<size_t>(std::max(0, ServersSize)), Linha{});
  std::vector<uint16_t> ports;
  // MostrarEstado asks for results by the same ports, as 7001 + row, so the two must change
  // together.
  for (int n = 1; n <= ServersSize; ++n) ports.push_back(static_cast<uint16_t>(7000 + n));
  ping_ = std::make_unique<ServerPing>();
  ping_->Start(Config().game_servers_host, ports, ping);
  MostrarEstados();
  // Only the first request starts here; UpInfo asks for the others one at a time.
  Confirme(1);
}

void pushInfoDatabase::Update() {
  if (!ping_) return;
  // Answers as they come; after that the ages, once a second.
  const bool waiting = !ping_->done();
  if (waiting) ping_->Poll();
  desdeAtualizou_ += gameObject()->engine().time().unscaledDeltaTime;
  // The waiting flag was taken before Poll, so the frame that brings the last answer is still
  // drawn at once.
  if (waiting || desdeAtualizou_ >= 1.0f) {
    desdeAtualizou_ = 0;
    MostrarEstados();
  }
}

void pushInfoDatabase::MostrarEstados() {
  for (size_t row = 0; row < EstadoServidores.size(); ++row) MostrarEstado(row);
}

void pushInfoDatabase::MostrarEstado(size_t row) {
  if (row >= EstadoServidores.size() || !EstadoServidores[row]) return;
  const Linha linha = row < linhas_.size() ? linhas_[row] : Linha{};
  std::optional<int64_t> idade;
  // A clock given in relogio takes the place of the system's. The age may be negative here;
  // EstadoDoServidor raises it to zero.
  if (linha.atualizado) idade = (relogio ? relogio() : AgoraMs()) - *linha.atualizado;
  const ServerPing::Result r =
      ping_ ? ping_->result(static_cast<uint16_t>(7001 + row)) : ServerPing::Result{};
  Text* t = EstadoServidores[row].get();
  t->text = EstadoDoServidor(linha.lido, idade, r);
  // Only a missing answer changes the colour; a row still waiting looks like one that answered.
  t->color = r.state == ServerPing::State::NoAnswer ? kSemResposta : kRespondeu;
}

void pushInfoDatabase::Confirme(int i) {
  // Gives the same port as the ping's 7000 + i for i from 1 to 99: 7 makes "7007" and 12 makes
  // "7012".
  std::string port = (i <= 9 ? "700" : "70") + std::to_string(i);
  StartCoroutine("UpInfo", UpInfo(port, i));
}

// Reads one server's record and passes control on to the next. The port is taken by value because
// the coroutine outlives Confirme's local string.
Sequence pushInfoDatabase::UpInfo(std::string port, int i) {
  auto request = Web::Instance().Get(PresenceAddress(std::stoi(port)));
  co_await WaitDone(request);
  std::optional<jsonzinho> record;
  if (request->succeeded()) record = jsonzinho::Parse(request->text());
  if (!record) {
    // A body that is not a presence record ends the chain like a failed request.
    Log::Info("Falha: " +
              (request->succeeded() ? std::string("not a presence record") : request->error()));
    // No further request is started, so the rows after this one keep "sem registro".
    co_return;
  }
  PlayersData = *record;
  size_t row = static_cast<size_t>(i - 1);
  // PuxarDados may have sized linhas_ anew during the wait, so the index is tested only now.
  if (row < linhas_.size()) {
    linhas_[row] = Linha{true, record->Atualizado};
    MostrarEstado(row);
  }
  if (row < PlayersData1.size() && PlayersData1[row]) {
    // The chain goes on only from a row with a count text, and ends at ServersSize.
    if (i + 1 <= ServersSize) Confirme(i + 1);
    PlayersData1[row]->text = "PLAYERS ONLINE: " + std::to_string(PlayersData.Players) + "/150";
  }
}

}  // namespace estrada
