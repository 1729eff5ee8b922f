#pragma once
// The TCP client element: connects to a server, sends values to it and turns what comes back into
// values, framed by DataType.
#include <memory>
#include <string>

#include "elements/link.h"
#include "net/TCP.h"
#include "net/value_wire.h"

class THITCP_Client {
 public:
  THITCP_Client() = default;
  ~THITCP_Client();
  THITCP_Client(const THITCP_Client&) = delete;
  THITCP_Client& operator=(const THITCP_Client&) = delete;

  std::string Host;
  int32_t Port = 0;
  TDataType DataType = TDataType::Integer;

  TLink HostPoint;
  TLink DataPoint;
  TLink PortPoint;

  TLink Connected;     // null: the connection is made
  TLink Disconnected;  // null: the connection was closed by either side
  TLink Received;      // one received value
  TLink Progress;      // Stream: bytes of the current value gathered so far

  void Open(TData& value, uint16_t index);
  void Close(TData& value, uint16_t index);
  void Send(TData& value, uint16_t index);

 private:
  class TReceiver;
  void TakeIntoUse(std::unique_ptr<TSocket> socket);
  void LetGo();
  static void SocketOpened(void* context, TSocket* socket);
  static void SocketClosed(void* context, TSocket* socket);
  static void SocketRead(void* context, TSocket* sender, const uint8_t* bytes, int32_t count);

  std::unique_ptr<TSocket> socket_;  // made on the first Open
  TValueDecoder decoder_;
};
