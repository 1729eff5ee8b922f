/*
 * Relays between the clients accepted by one listening socket and the element's links. Incoming
 * bytes reach SocketRead, which feeds the sender's own decoder in decoders_, and a Receiver fires
 * the finished values. Send goes the other way and writes one OutgoingValue to the clients in
 * turn. A receiver of an event may destroy the element, so code that goes on after firing checks a
 * guard or keeps to locals.
 */
#include "net/tcp_server.h"

#include "elements/take.h"

// Fires what the decoder builds from one client's bytes, each value chained with its address.
class TcpServer::Receiver final : public ValueDecoder::Sink {
 public:
  // Copies the address, so the text does not depend on the client's socket lasting through the
  // Feed.
  Receiver(TcpServer& server, const std::string& address) : server_(server), address_(address) {}
  void Deliver(Value& value) override {
    Value chain = value;
    Value* anchor = AppendChain(chain, MakeString(address_));
    Value event = chain;  // receivers overwrite the record they get; the appended one stays ours
    Fire(server_.Received, event);
    // The server may be gone after Fire, so the appended record is released through locals alone.
    FreeChainTail(*anchor);
  }
  void Progress(int32_t gathered) override { FireInteger(server_.Progress, gathered); }

 private:
  TcpServer& server_;
  std::string address_;
};

TcpServer::TcpServer() : socket_(Socket::Create()) {
  socket_->OnOpen = {this, &TcpServer::SocketOpened};
  socket_->OnClose = {this, &TcpServer::SocketClosed};
  socket_->OnRead = {this, &TcpServer::SocketRead};
  socket_->OnAccept = {this, &TcpServer::ClientAccepted};
  socket_->OnClientClose = {this, &TcpServer::ClientClosed};
}

TcpServer::~TcpServer() {
  // Callbacks go first, so the clients and the listener close without raising events.
  socket_->OnOpen = {};
  socket_->OnClose = {};
  socket_->OnRead = {};
  socket_->OnAccept = {};
  socket_->OnClientClose = {};
  socket_.reset();
}

void TcpServer::Open(Value& value, uint16_t) {
  if (socket_->Active()) return;
  int32_t port = TakeInteger(value, PortPoint, Port);
  Lifetime::Guard alive(socket_->Life());  // a receiver of Opened may destroy this element
  socket_->Bind(port);
  // Opened fires from inside Bind, before listening starts. Alive is tested first because socket_
  // goes with the element; Active then covers a receiver that closed the socket again.
  if (alive.Alive() && socket_->Active()) socket_->Listen(sockets::LongestBacklog);
}

void TcpServer::Close(Value&, uint16_t) {
  // Clients close before the listener, and a receiver of ClientDisconnected may destroy the
  // element in between; socket_ is then not touched again.
  Lifetime::Guard alive(socket_->Life());
  if (socket_->Active()) socket_->CloseClients();
  if (alive.Alive()) socket_->Close();
}

void TcpServer::Send(Value& value, uint16_t) {
  // Taken before the Active test, so the data point is read even while the server is closed.
  OutgoingValue outgoing(value, DataPoint, DataType);
  if (!socket_->Active()) return;
  int32_t count = socket_->ClientCount();
  for (int32_t i = 0; i < count; ++i) {
    Socket* client = socket_->ClientAt(i);
    // The count was fixed before the loop; a null client ends it early if the list has become
    // shorter.
    if (!client) break;
    outgoing.WriteTo([client](const uint8_t* bytes, int32_t n) { client->Write(bytes, n); });
  }
}

void TcpServer::Count(Value& answer, uint16_t) { answer = MakeInteger(socket_->ClientCount()); }

void TcpServer::Clients(Value& answer, uint16_t) {
  // Built once and kept by the element, which the answer only points into. Both functions ask the
  // socket on each call, so an answer obtained earlier shows the clients of the moment.
  if (!clientsArray_) {
    clientsArray_ = std::make_unique<ValueArray>();
    clientsArray_->GetItem = [this](const Value& index, Value& value) {
      Socket* client = socket_->ClientAt(AsIndex(index));
      value = client ? MakeString(client->Address()) : MakeNull();
      return client != nullptr;
    };
    clientsArray_->ItemCount = [this] { return socket_->ClientCount(); };
  }
  answer = MakeArray(clientsArray_.get());
}

void TcpServer::SocketOpened(void* context, Socket*) { FireNull(static_cast<TcpServer*>(context)->Opened); }

void TcpServer::SocketClosed(void* context, Socket*) { FireNull(static_cast<TcpServer*>(context)->Closed); }

void TcpServer::ClientAccepted(void* context, Socket* client) {
  FireString(static_cast<TcpServer*>(context)->ClientConnected, client->Address());
}

// When this happens inside that client's own Feed, the erase ends the decoder's Lifetime and the
// Feed returns Destroyed.
void TcpServer::ClientClosed(void* context, Socket* client) {
  auto* server = static_cast<TcpServer*>(context);
  server->decoders_.erase(client);  // a partly received value goes with its connection
  FireString(server->ClientDisconnected, client->Address());
}

void TcpServer::SocketRead(void* context, Socket* sender, const uint8_t* bytes, int32_t count) {
  auto* server = static_cast<TcpServer*>(context);
  Receiver receiver(*server, sender->Address());
  // The first chunk of a client creates its decoder. References into an unordered_map survive
  // insertions, so another client's first chunk, read in a nested loop, does not move this one.
  ValueDecoder& decoder = server->decoders_[sender];
  if (decoder.Feed(server->DataType, bytes, count, receiver) == ValueDecoder::Result::Rejected)
    server->socket_->CloseClient(sender);
}
