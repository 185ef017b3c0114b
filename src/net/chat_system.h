#pragma once
// The server's chat: the last five lines, newest in ms1, as synchronised texts. Any client may
// add a line with CmdMsg; a host also tells every client with RpcMsg. Each line reads
// "[" + nickname + "]: " + message.
//
// State record: initial form = ms1 ... ms5 (texts); delta form = dirty mask, then each of
// ms1 ... ms5 whose bit (0 ... 4) is set.
//
// Beyond the lines themselves the server bounds what a client can make everyone receive: a line
// is cut to kMaxLineBytes, and a connection sends at most kBurst lines at once and one more every
// kSecondsPerLine after that; the rest are dropped and counted, in one log line a second.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/netlayer/network_behaviour.h"
#include "platform/ui/widgets.h"

namespace estrada {

class ChatSystem : public SyncBehaviour<ChatSystem> {
 public:
  static constexpr size_t kMaxLineBytes = 240;
  static constexpr int kBurst = 6;
  static constexpr double kSecondsPerLine = 0.5;
  // A line longer than this many characters is shown cut, with an ellipsis, so it keeps to one
  // line of its box.
  static constexpr size_t kShownCharacters = 64;

  std::string ms1, ms2, ms3, ms4, ms5;
  std::vector<Ref<Text>> Mensagens;         // where ms1 ... ms5 are shown
  std::vector<Ref<GameObject>> MensagensBox;  // the chat's boxes, shown and hidden together
  Ref<GameObject> newMsg;                   // the new-message marker
  Ref<InputField> Campo;                    // the send field (the Enter key sends from it)

  using Sync = SyncTable<ChatSystem, &ChatSystem::ms1, &ChatSystem::ms2, &ChatSystem::ms3,
                         &ChatSystem::ms4, &ChatSystem::ms5>;

  Command<std::string, std::string> CmdMsg{this, "CmdMsg", &ChatSystem::OnCmdMsg,
                                           {.requiresAuthority = false}};
  Rpc<std::string, std::string> RpcMsg{this, "RpcMsg", &ChatSystem::OnRpcMsg};

  void Start() override;
  void Update() override;
  // A client of a dedicated server learns of new lines only from the state records: they light
  // the marker too, or nobody but a host's player would ever see it.
  void OnSyncChanged(SyncMask changed, bool initial) override;

  // The send button: the field's text under the stored nickname.
  void CallWithButton(InputField* i);
  void SetarMsg(const std::string& msg, const std::string& nome);
  // The open and close buttons.
  void ActiveAndDeactive(bool active);

  // What a text widget shows of a line.
  static std::string Shown(const std::string& line);

 private:
  void OnCmdMsg(std::string msg, std::string nome);
  void OnRpcMsg(std::string msg, std::string nome);
  void AddLine(const std::string& msg, const std::string& nome, bool synced);
  bool Admit(int connection);

  struct Budget {
    double tokens = kBurst;
    double at = 0;
    int dropped = 0;
    double reportedAt = -1;
  };
  std::map<int, Budget> budgets_;
};

}  // namespace estrada
