#pragma once
// The TCP client element: connects to a server, sends values to it and turns what comes back into
// values, framed by DataType.
#include <memory>
#include <string>

#include "elements/link.h"
#include "net/socket.h"
#include "net/value_wire.h"

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  std::string Host;
  int32_t Port = 0;
  ::DataType DataType = ::DataType::Integer;

  Link HostPoint;
  Link DataPoint;
  Link PortPoint;

  Link Connected;     // null: the connection is made
  Link Disconnected;  // null: the connection was closed by either side
  Link Received;      // one received value
  Link Progress;      // Stream: bytes of the current value gathered so far

  void Open(Value& value, uint16_t index);
  void Close(Value& value, uint16_t index);
  void Send(Value& value, uint16_t index);

 private:
  class Receiver;
  void TakeIntoUse(std::unique_ptr<Socket> socket);
  void LetGo();
  static void SocketOpened(void* context, Socket* socket);
  static void SocketClosed(void* context, Socket* socket);
  static void SocketRead(void* context, Socket* sender, const uint8_t* bytes, int32_t count);

  std::unique_ptr<Socket> socket_;  // made on the first Open
  ValueDecoder decoder_;
};
