#include "net/chat_system.h"

#include <algorithm>

#include "core/stored_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace estrada {

namespace {

// The longest prefix of `s` of at most `bytes` bytes that does not end inside a UTF-8 sequence.
std::string CutUtf8(const std::string& s, size_t bytes) {
  if (s.size() <= bytes) return s;
  size_t n = bytes;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return s.substr(0, n);
}

}  // namespace

void ChatSystem::Start() {
  gameObject()->SetActive(false);
  gameObject()->transform().localPosition = {0, 0, 0};
  if (Campo) {
    Ref<ChatSystem> self = this;
    // Enter in the field (or leaving it) sends what was typed.
    Campo->onEndEdit.AddListener([self](const std::string&) {
      if (self && self->Campo) self->CallWithButton(self->Campo.get());
    });
  }
}

void ChatSystem::Update() {
  const std::string* lines[] = {&ms1, &ms2, &ms3, &ms4, &ms5};
  for (size_t i = 0; i < Mensagens.size() && i < 5; ++i)
    if (Mensagens[i]) Mensagens[i]->text = Shown(*lines[i]);
}

void ChatSystem::OnSyncChanged(SyncMask changed, bool initial) {
  if (!initial && (changed & Bit<&ChatSystem::ms1>()) && newMsg) newMsg->SetActive(true);
}

std::string ChatSystem::Shown(const std::string& line) {
  size_t chars = 0, i = 0;
  for (; i < line.size(); ++i) {
    if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
    if (chars == kShownCharacters) return line.substr(0, i) + "…";
    ++chars;
  }
  return line;
}

void ChatSystem::CallWithButton(InputField* i) {
  // An empty field sends nothing: the field has often just sent its text itself (Enter, or the
  // focus leaving it for this very button), and a bare "[nick]: " line helps nobody.
  if (!i || i->text().empty()) return;
  SetarMsg(i->text(), Read(keys::Nickname));
  i->SetText("");
}

void ChatSystem::SetarMsg(const std::string& msg, const std::string& nome) {
  if (isClient()) CmdMsg(msg, nome);
  if (isServer()) RpcMsg(msg, nome);
}

void ChatSystem::ActiveAndDeactive(bool active) {
  for (auto& box : MensagensBox)
    if (box) box->SetActive(active);
}

bool ChatSystem::Admit(int connection) {
  double now = gameObject()->engine().time().unscaledTime;
  Budget& b = budgets_[connection];
  b.tokens = std::min<double>(kBurst, b.tokens + (now - b.at) / kSecondsPerLine);
  b.at = now;
  if (b.tokens >= 1) {
    b.tokens -= 1;
    return true;
  }
  ++b.dropped;
  if (b.reportedAt < 0 || now - b.reportedAt >= 1) {
    Log::Warning("chat: " + std::to_string(b.dropped) + " line(s) from connection " +
                 std::to_string(connection) + " dropped: more than the chat takes");
    b.dropped = 0;
    b.reportedAt = now;
  }
  return false;
}

void ChatSystem::OnCmdMsg(std::string msg, std::string nome) {
  if (!Admit(commandSender())) return;
  AddLine(msg, nome, true);
}

void ChatSystem::OnRpcMsg(std::string msg, std::string nome) {
  // On a host the command has already added the line to this very object: adding it again
  // would show every line of the host's player twice.
  if (isServer()) return;
  AddLine(msg, nome, false);
}

void ChatSystem::AddLine(const std::string& msg, const std::string& nome, bool synced) {
  std::string line = CutUtf8("[" + nome + "]: " + msg, kMaxLineBytes);
  if (synced) {
    SetSyncVar<&ChatSystem::ms5>(std::string(ms4));
    SetSyncVar<&ChatSystem::ms4>(std::string(ms3));
    SetSyncVar<&ChatSystem::ms3>(std::string(ms2));
    SetSyncVar<&ChatSystem::ms2>(std::string(ms1));
    SetSyncVar<&ChatSystem::ms1>(std::move(line));
  } else {
    ms5 = ms4;
    ms4 = ms3;
    ms3 = ms2;
    ms2 = ms1;
    ms1 = std::move(line);
  }
  if (newMsg) newMsg->SetActive(true);
}

}  // namespace estrada
