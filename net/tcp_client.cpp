/*
 * Each Open, Close or Send acts on one Socket, and the socket's callbacks come back through static
 * functions that get the client as their context. The socket is made by the first Open and kept
 * after a Close, so later connections reuse it with its callbacks in place. Incoming chunks go
 * through decoder_, which reports finished values to a Receiver that lives for that one chunk.
 */
#include "net/tcp_client.h"

#include "elements/take.h"

// Fires what the decoder builds from the bytes of the connection.
class TcpClient::Receiver final : public ValueDecoder::Sink {
 public:
  explicit Receiver(TcpClient& client) : client_(client) {}
  void Deliver(Value& value) override { Fire(client_.Received, value); }
  void Progress(int32_t gathered) override { FireInteger(client_.Progress, gathered); }

 private:
  TcpClient& client_;
};

TcpClient::~TcpClient() {
  // Callbacks go first, so the socket closes without raising events.
  LetGo();
}

void TcpClient::TakeIntoUse(std::unique_ptr<Socket> socket) {
  socket_ = std::move(socket);
  socket_->OnOpen = {this, &TcpClient::SocketOpened};
  socket_->OnClose = {this, &TcpClient::SocketClosed};
  socket_->OnRead = {this, &TcpClient::SocketRead};
}

void TcpClient::LetGo() {
  if (!socket_) return;
  socket_->OnRead = {};
  socket_->OnOpen = {};
  socket_->OnClose = {};
  socket_.reset();
}

void TcpClient::Open(Value& value, uint16_t) {
  if (!socket_) TakeIntoUse(Socket::Create());
  int32_t port = TakeInteger(value, PortPoint, Port);
  std::string host = TakeText(value, HostPoint, Host);
  socket_->Connect(port, host);
}

void TcpClient::Close(Value&, uint16_t) {
  if (socket_) socket_->Close();
}

void TcpClient::Send(Value& value, uint16_t) {
  // Tested before the value is taken, so without a connection the data point is not read.
  if (!socket_ || !socket_->Active()) return;
  OutgoingValue outgoing(value, DataPoint, DataType);
  Socket* socket = socket_.get();
  outgoing.WriteTo([socket](const uint8_t* bytes, int32_t count) { socket->Write(bytes, count); });
}

void TcpClient::SocketOpened(void* context, Socket*) { FireNull(static_cast<TcpClient*>(context)->Connected); }

void TcpClient::SocketClosed(void* context, Socket*) {
  auto* client = static_cast<TcpClient*>(context);
  client->decoder_.Reset();  // a new connection never continues a value of the old one
  // Fired last, as a receiver may destroy the client or open it again; the decoder is already
  // empty by then.
  FireNull(client->Disconnected);
}

void TcpClient::SocketRead(void* context, Socket*, const uint8_t* bytes, int32_t count) {
  auto* client = static_cast<TcpClient*>(context);
  Receiver receiver(*client);
  // Destroyed means the client is gone too, since the decoder is its member, so nothing of it is
  // touched. Rejected comes only from a decoder that still exists, which makes socket_ usable
  // here.
  if (client->decoder_.Feed(client->DataType, bytes, count, receiver) == ValueDecoder::Result::Rejected)
    client->socket_->Close();
}
