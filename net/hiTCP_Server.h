#pragma once
// The TCP server element: listens on a port, accepts any number of clients, sends each value to all
// of them and turns what each client sends into values tagged with that client's address.
#include <memory>
#include <unordered_map>

#include "elements/link.h"
#include "elements/value_array.h"
#include "net/TCP.h"
#include "net/value_wire.h"

class THITCP_Server {
 public:
  THITCP_Server();
  ~THITCP_Server();
  THITCP_Server(const THITCP_Server&) = delete;
  THITCP_Server& operator=(const THITCP_Server&) = delete;

  int32_t Port = 0;
  TDataType DataType = TDataType::Integer;

  TLink DataPoint;
  TLink PortPoint;

  TLink ClientConnected;     // the new client's address text
  TLink ClientDisconnected;  // the departed client's address text
  TLink Opened;              // null: the listening socket is bound
  TLink Closed;              // null: the listening socket was closed
  TLink Received;            // chain: the received value, then the sender's address text
  TLink Progress;            // Stream: bytes of the current value gathered so far

  void Open(TData& value, uint16_t index);
  void Close(TData& value, uint16_t index);
  void Send(TData& value, uint16_t index);
  void Count(TData& answer, uint16_t index);
  void Clients(TData& answer, uint16_t index);

 private:
  class TReceiver;
  static void SocketOpened(void* context, TSocket* socket);
  static void SocketClosed(void* context, TSocket* socket);
  static void SocketRead(void* context, TSocket* sender, const uint8_t* bytes, int32_t count);
  static void ClientAccepted(void* context, TSocket* client);
  static void ClientClosed(void* context, TSocket* client);

  std::unique_ptr<TSocket> socket_;  // the listening socket
  std::unique_ptr<TValueArray> clientsArray_;
  // One reassembly per client, so the bytes of two clients never mix.
  std::unordered_map<const TSocket*, TValueDecoder> decoders_;
};
