#pragma once
// The TCP server element: listens on a port, accepts any number of clients, sends each value to all
// of them and turns what each client sends into values tagged with that client's address.
#include <memory>
#include <unordered_map>

#include "elements/link.h"
#include "elements/value_array.h"
#include "net/socket.h"
#include "net/value_wire.h"

class TcpServer {
 public:
  TcpServer();
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  int32_t Port = 0;
  ::DataType DataType = ::DataType::Integer;

  Link DataPoint;
  Link PortPoint;

  Link ClientConnected;     // the new client's address text
  Link ClientDisconnected;  // the departed client's address text
  Link Opened;              // null: the listening socket is bound
  Link Closed;              // null: the listening socket was closed
  Link Received;            // chain: the received value, then the sender's address text
  Link Progress;            // Stream: bytes of the current value gathered so far

  void Open(Value& value, uint16_t index);
  void Close(Value& value, uint16_t index);
  void Send(Value& value, uint16_t index);
  void Count(Value& answer, uint16_t index);
  void Clients(Value& answer, uint16_t index);

 private:
  class Receiver;
  static void SocketOpened(void* context, Socket* socket);
  static void SocketClosed(void* context, Socket* socket);
  static void SocketRead(void* context, Socket* sender, const uint8_t* bytes, int32_t count);
  static void ClientAccepted(void* context, Socket* client);
  static void ClientClosed(void* context, Socket* client);

  std::unique_ptr<Socket> socket_;  // the listening socket
  std::unique_ptr<ValueArray> clientsArray_;
  // One reassembly per client, so the bytes of two clients never mix.
  std::unordered_map<const Socket*, ValueDecoder> decoders_;
};
