/*
 * Links one socket to the element's outputs and frames its byte stream into values. Open makes the
 * socket on first use and keeps it for later connections; socket callbacks come back through
 * static functions whose context is the element. The decoder holds a partly received value between
 * reads and is emptied when the connection closes.
 */
#include "net/hiTCP_Client.h"

#include "elements/take.h"

// Fires what the decoder builds from the bytes of the connection.
class THITCP_Client::TReceiver final : public TValueDecoder::TSink {
 public:
  explicit TReceiver(THITCP_Client& client) : client_(client) {}
  void Value(TData& value) override { Fire(client_.Received, value); }
  void Progress(int32_t gathered) override { FireInteger(client_.Progress, gathered); }

 private:
  THITCP_Client& client_;
};

THITCP_Client::~THITCP_Client() {
  // Callbacks go first, so the socket closes without raising events.
  LetGo();
}

void THITCP_Client::TakeIntoUse(std::unique_ptr<TSocket> socket) {
  socket_ = std::move(socket);
  socket_->OnOpen = {this, &THITCP_Client::SocketOpened};
  socket_->OnClose = {this, &THITCP_Client::SocketClosed};
  socket_->OnRead = {this, &THITCP_Client::SocketRead};
}

void THITCP_Client::LetGo() {
  if (!socket_) return;
  socket_->OnRead = {};
  socket_->OnOpen = {};
  socket_->OnClose = {};
  socket_.reset();
}

void THITCP_Client::Open(TData& value, uint16_t) {
  if (!socket_) TakeIntoUse(TSocket::Create());
  // The port is taken before the host, so a chain has to carry them in that order.
  int32_t port = TakeInteger(value, PortPoint, Port);
  std::string host = TakeText(value, HostPoint, Host);
  socket_->Connect(port, host);
}

void THITCP_Client::Close(TData&, uint16_t) {
  if (socket_) socket_->Close();
}

void THITCP_Client::Send(TData& value, uint16_t) {
  if (!socket_ || !socket_->Active()) return;
  TOutgoingValue outgoing(value, DataPoint, DataType);
  TSocket* socket = socket_.get();
  outgoing.WriteTo([socket](const uint8_t* bytes, int32_t count) { socket->Write(bytes, count); });
}

void THITCP_Client::SocketOpened(void* context, TSocket*) {
  FireNull(static_cast<THITCP_Client*>(context)->Connected);
}

void THITCP_Client::SocketClosed(void* context, TSocket*) {
  auto* client = static_cast<THITCP_Client*>(context);
  client->decoder_.Reset();  // a new connection never continues a value of the old one
  // Fired after the reset, so a receiver that opens a new connection from here finds the decoder
  // empty.
  FireNull(client->Disconnected);
}

void THITCP_Client::SocketRead(void* context, TSocket*, const uint8_t* bytes, int32_t count) {
  auto* client = static_cast<THITCP_Client*>(context);
  // The receiver lives for one read only; what must last between reads is kept in decoder_.
  TReceiver receiver(*client);
  // DataType is passed on each read. Rejected bytes end the connection, and SocketClosed then
  // clears what was gathered.
  if (client->decoder_.Feed(client->DataType, bytes, count, receiver) == TValueDecoder::TResult::Rejected)
    client->socket_->Close();
}
