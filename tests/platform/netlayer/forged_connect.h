#pragma once
// Forged ENet connection requests, as a hostile sender makes them: a CONNECT datagram from a
// socket that never answers the server's reply, so each one leaves a handshake half open. Used by
// the transport's attack test and the flood benchmark; traffic goes to loopback only.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace estrada::attack {

// The datagram a real client's first packet carries (our transport's version as connect data).
inline std::vector<uint8_t> ConnectDatagram(uint32_t connectId, uint32_t data = 0x45535401) {
  struct {
    ENetProtocolHeader header;
    ENetProtocolConnect connect;
  } ENET_PACKED d{};
  d.header.peerID = htons(static_cast<uint16_t>(ENET_PROTOCOL_MAXIMUM_PEER_ID) |
                          static_cast<uint16_t>(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME));
  d.header.sentTime = htons(1);
  d.connect.header.command = static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_CONNECT) |
                             static_cast<uint8_t>(ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE);
  d.connect.header.channelID = 0xFF;
  d.connect.header.reliableSequenceNumber = htons(1);
  d.connect.outgoingPeerID = htons(0);
  d.connect.incomingSessionID = 0xFF;
  d.connect.outgoingSessionID = 0xFF;
  d.connect.mtu = htonl(1400);
  d.connect.windowSize = htonl(32768);
  d.connect.channelCount = htonl(3);
  d.connect.packetThrottleInterval = htonl(5000);
  d.connect.packetThrottleAcceleration = htonl(2);
  d.connect.packetThrottleDeceleration = htonl(2);
  d.connect.connectID = connectId;
  d.connect.data = htonl(data);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&d);
  return std::vector<uint8_t>(bytes, bytes + sizeof d);
}

// Sockets bound to one loopback address (127.x.y.z), one source port each.
class ForgedSenders {
 public:
  ForgedSenders(const std::string& source, int sockets) {
    for (int i = 0; i < sockets; ++i) {
      int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in from{};
      from.sin_family = AF_INET;
      ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
      if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) == 0) {
        fds_.push_back(fd);
      } else if (fd >= 0) {
        ::close(fd);
      }
    }
  }
  ~ForgedSenders() {
    for (int fd : fds_) ::close(fd);
  }
  ForgedSenders(const ForgedSenders&) = delete;
  ForgedSenders& operator=(const ForgedSenders&) = delete;

  // One CONNECT from each socket to 127.0.0.1:port; the number sent.
  int SendRound(uint16_t port) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    int sent = 0;
    for (int fd : fds_) {
      std::vector<uint8_t> d = ConnectDatagram(++connectId_);
      sent += ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0;
    }
    return sent;
  }
  size_t size() const { return fds_.size(); }

 private:
  std::vector<int> fds_;
  uint32_t connectId_ = 0x1000;
};

}  // namespace estrada::attack
