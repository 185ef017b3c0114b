#pragma once
// The object side of the networking layer: identities of network objects, and the base of every
// networked component with its synchronised variables, commands and remote calls.
//
//   class Chat : public SyncBehaviour<Chat> {
//    public:
//     std::string ms1;
//     using Sync = SyncTable<Chat, &Chat::ms1>;
//     Command<std::string> CmdMsg{this, "CmdMsg", &Chat::OnCmdMsg, {.requiresAuthority = false}};
//     Rpc<std::string> RpcMsg{this, "RpcMsg", &Chat::OnRpcMsg};
//     void OnCmdMsg(std::string m) { SetSyncVar<&Chat::ms1>(m); RpcMsg(m); }
//     void OnRpcMsg(std::string m) { ... }
//   };
//
// Command and remote-call ids are their order of declaration in the component, so both ends
// must build the component from the same code.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/netlayer/message.h"
#include "platform/netlayer/syncvar.h"
#include "platform/netlayer/text_args.h"
#include "platform/netlayer/wire.h"

namespace estrada {

class NetworkManager;
class NetworkBehaviour;

// On the root of every network object: who it is on the network and who owns it.
class NetworkIdentity : public Component {
 public:
  // Objects that are part of a scene (not spawned from a template) are matched across peers by
  // this id; 0 = assigned in scene order when the session starts.
  uint32_t sceneId = 0;

  uint32_t netId() const { return netId_; }
  int templateId() const { return templateId_; }
  // The owning connection, or kServerOwner for objects the server keeps.
  int ownerConnection() const { return owner_; }

  bool isServer() const;
  bool isClient() const;
  bool isServerOnly() const { return isServer() && !isClient(); }
  bool isClientOnly() const { return isClient() && !isServer(); }
  // This peer's client owns the object.
  bool isOwned() const;
  // The player object of this peer's own client connection.
  bool isLocalPlayer() const;
  bool isSceneObject() const { return templateId_ < 0; }
  NetworkManager* manager() const { return manager_.get(); }

  // The networked components of the object and its children, in the order the wire indexes them.
  const std::vector<NetworkBehaviour*>& behaviours() const { return behaviours_; }

 private:
  friend class NetworkManager;
  void CollectBehaviours();

  uint32_t netId_ = 0;
  int templateId_ = -1;
  int owner_ = kServerOwner;
  bool isPlayer_ = false;
  bool onServer_ = false;  // spawned by this peer's server
  bool onClient_ = false;  // known to this peer's client
  Ref<NetworkManager> manager_;
  std::vector<NetworkBehaviour*> behaviours_;
};

// How often a client is sent a component's changes, by its distance from the object: within
// `upTo` metres, at most every `interval` seconds (0 = every state pass). Tiers go outward; a
// client past the last one is sent nothing until it comes within it, the changes meanwhile
// folded into one record.
struct StateTier {
  float upTo;
  float interval;
};

struct CommandOptions {
  // Off for commands any client may send (chat); on, a command from a client that does not own
  // the object is dropped.
  bool requiresAuthority = true;
};

namespace net_detail {
// The argument tuple of a command or remote call, in the wire kinds of wire.h.
template <class... Args>
using ArgTuple = std::tuple<std::decay_t<Args>...>;

template <NetStream S, class Tuple>
bool SerializeArgs(S& s, Tuple& args) {
  return std::apply([&](auto&... a) { return (SerializeValue(s, a) && ...); }, args);
}
}  // namespace net_detail

// Base of every networked component.
class NetworkBehaviour : public Component {
 public:
  NetworkIdentity* netIdentity() const;
  uint32_t netId() const;
  bool isServer() const;
  bool isClient() const;
  bool isServerOnly() const;
  bool isClientOnly() const;
  bool isOwned() const;
  bool isLocalPlayer() const;
  // The owning connection of the object (kServerOwner for server objects).
  int connectionToClient() const;
  // While a command handler runs on the server: the connection the command came on.
  int commandSender() const { return commandSender_; }

  // Synchronised state: initial form (every variable) and delta form (the dirty ones). The
  // base has none; SyncBehaviour fills these from a SyncTable.
  virtual bool WriteInitial(WriteStream&) const { return true; }
  virtual bool WriteDelta(WriteStream&, SyncMask) const { return true; }
  virtual bool ReadInitial(ReadStream&) { return true; }
  virtual bool ReadDelta(ReadStream&, SyncMask* carried) {
    if (carried) *carried = 0;
    return true;
  }
  SyncMask syncDirty() const { return syncDirty_; }
  void ClearSyncDirty() { syncDirty_ = 0; }

  // The distance tiers of this component's changes to the variables of `tieredBits`; empty =
  // the manager's near and far rule, which the other variables always follow.
  virtual std::span<const StateTier> stateTiers() const { return {}; }
  virtual SyncMask tieredBits() const { return ~SyncMask{0}; }

  // Called on a client after a state record changed variables (every bit for the initial one).
  virtual void OnSyncChanged(SyncMask /*changed*/, bool /*initial*/) {}

  struct Entry {
    std::string name;
    CommandOptions options;
    // Reads the arguments and runs the handler; false when they do not decode.
    std::function<bool(ReadStream&)> invoke;
    // Commands only: sends the command with its arguments read from typed words (text_args.h),
    // encoded by the same serialiser as a call from code; false when the words do not parse.
    std::function<bool(std::span<const std::string> words)> sendText;
    std::string textUsage;  // the argument words, as "X Y Z" or "true|false"
  };
  const std::vector<Entry>& commands() const { return commands_; }
  const std::vector<Entry>& rpcs() const { return rpcs_; }
  // The index of this component on its object (the wire's component byte).
  int componentIndex() const;

 protected:
  SyncMask syncDirty_ = 0;

 private:
  friend class NetworkManager;
  template <class...>
  friend class Command;
  template <class...>
  friend class Rpc;

  int AddCommand(Entry e) {
    commands_.push_back(std::move(e));
    return static_cast<int>(commands_.size()) - 1;
  }
  int AddRpc(Entry e) {
    rpcs_.push_back(std::move(e));
    return static_cast<int>(rpcs_.size()) - 1;
  }
  // Client side: sends command `id` with its encoded arguments; logs and drops it when it cannot
  // go (no client running, or `encodeError` says why the arguments did not encode).
  void SendCommand(int id, std::vector<uint8_t> args, const std::string* encodeError);
  // Server side: sends remote call `id` to every ready client, the host's own included.
  void SendRpc(int id, std::vector<uint8_t> args, const std::string* encodeError);

  std::vector<Entry> commands_;
  std::vector<Entry> rpcs_;
  int commandSender_ = -1;
  // The identity last found above this component: the ownership queries run many times a
  // frame for every networked component, and a search asks every object up the chain.
  mutable Ref<NetworkIdentity> identity_;
};

// A networked component whose synchronised variables are `Self::Sync`, a SyncTable.
template <class Self>
class SyncBehaviour : public NetworkBehaviour {
 public:
  bool WriteInitial(WriteStream& s) const override { return Self::Sync::WriteInitial(s, self()); }
  bool WriteDelta(WriteStream& s, SyncMask mask) const override {
    return Self::Sync::WriteDelta(s, self(), mask);
  }
  bool ReadInitial(ReadStream& s) override { return Self::Sync::ReadInitial(s, self()); }
  bool ReadDelta(ReadStream& s, SyncMask* carried) override {
    return Self::Sync::ReadDelta(s, self(), carried);
  }

  // The bit of a variable in the dirty mask, for OnSyncChanged.
  template <auto Field>
  static constexpr SyncMask Bit() {
    return SyncMask{1} << Self::Sync::template BitOf<Field>();
  }

 protected:
  // Server-side assignment: marks the variable dirty only when the value differs.
  template <auto Field, class V>
  bool SetSyncVar(V&& value) {
    return Self::Sync::template Set<Field>(self(), syncDirty_, std::forward<V>(value));
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  const Self& self() const { return static_cast<const Self&>(*this); }
};

// A command, client to server on the reliable channel. Calling it on a client sends it; the
// server runs the handler, after its intake checks, with the sender in commandSender().
template <class... Args>
class Command {
 public:
  template <class Owner>
  Command(Owner* owner, std::string name, void (Owner::*handler)(Args...),
          CommandOptions options = {})
      : owner_(owner) {
    NetworkBehaviour::Entry e;
    e.name = std::move(name);
    e.options = options;
    e.invoke = [owner, handler](ReadStream& s) {
      net_detail::ArgTuple<Args...> args;
      if (!net_detail::SerializeArgs(s, args) || !s.AtEnd()) return false;
      std::apply([&](auto&... a) { (owner->*handler)(std::move(a)...); }, args);
      return true;
    };
    e.textUsage = text_args::Usage<Args...>();
    e.sendText = [this](std::span<const std::string> words) {
      net_detail::ArgTuple<Args...> args;
      if (!text_args::ParseAll(words, args)) return false;
      std::apply([&](auto&... a) { (*this)(std::move(a)...); }, args);
      return true;
    };
    id_ = owner->AddCommand(std::move(e));
  }
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;

  void operator()(Args... args) {
    std::vector<uint8_t> bytes;
    net_detail::ArgTuple<Args...> t(std::move(args)...);
    WriteStream s(bytes);
    const bool ok = net_detail::SerializeArgs(s, t);
    owner_->SendCommand(id_, std::move(bytes), ok ? nullptr : &s.error());
  }
  int id() const { return id_; }

 private:
  NetworkBehaviour* owner_;
  int id_ = 0;
};

// A remote call, server to every client on the reliable channel.
template <class... Args>
class Rpc {
 public:
  template <class Owner>
  Rpc(Owner* owner, std::string name, void (Owner::*handler)(Args...)) : owner_(owner) {
    NetworkBehaviour::Entry e;
    e.name = std::move(name);
    e.invoke = [owner, handler](ReadStream& s) {
      net_detail::ArgTuple<Args...> args;
      if (!net_detail::SerializeArgs(s, args) || !s.AtEnd()) return false;
      std::apply([&](auto&... a) { (owner->*handler)(std::move(a)...); }, args);
      return true;
    };
    id_ = owner->AddRpc(std::move(e));
  }
  Rpc(const Rpc&) = delete;
  Rpc& operator=(const Rpc&) = delete;

  void operator()(Args... args) {
    std::vector<uint8_t> bytes;
    net_detail::ArgTuple<Args...> t(std::move(args)...);
    WriteStream s(bytes);
    const bool ok = net_detail::SerializeArgs(s, t);
    owner_->SendRpc(id_, std::move(bytes), ok ? nullptr : &s.error());
  }
  int id() const { return id_; }

 private:
  NetworkBehaviour* owner_;
  int id_ = 0;
};

}  // namespace estrada
