/*
 * Runs one listening socket and keeps a separate decoder for each client that has sent bytes.
 * Incoming bytes go from SocketRead through that client's decoder to a receiver, which fires the
 * value with the client's address chained behind it. Outgoing values are prepared once and written
 * to each client. Outputs fire from inside socket calls, so Open and Close check that the socket
 * still exists before they go on.
 */
#include "net/hiTCP_Server.h"

#include "elements/take.h"

// Fires what the decoder builds from one client's bytes, each value chained with its address.
class THITCP_Server::TReceiver final : public TValueDecoder::TSink {
 public:
  TReceiver(THITCP_Server& server, const std::string& address) : server_(server), address_(address) {}
  void Value(TData& value) override {
    TData chain = value;
    // Appends after any chain the value already has. For a value 5 the event is 5, then the
    // address text.
    TData* anchor = AppendChain(chain, MakeString(address_));
    TData event = chain;  // receivers overwrite the record they get; the appended one stays ours
    Fire(server_.Received, event);
    // The address record is deleted once Fire returns, so a receiver that needs it later must copy
    // it, not keep the pointer.
    FreeChainTail(*anchor);
  }
  void Progress(int32_t gathered) override { FireInteger(server_.Progress, gathered); }

 private:
  THITCP_Server& server_;
  // An own copy, so the text stays valid even if the client goes away while its values are being
  // fired.
  std::string address_;
};

// Made here and not on the first Open, so the other methods can use socket_ without a null check.
THITCP_Server::THITCP_Server() : socket_(TSocket::Create()) {
  socket_->OnOpen = {this, &THITCP_Server::SocketOpened};
  socket_->OnClose = {this, &THITCP_Server::SocketClosed};
  socket_->OnRead = {this, &THITCP_Server::SocketRead};
  socket_->OnAccept = {this, &THITCP_Server::ClientAccepted};
  socket_->OnClientClose = {this, &THITCP_Server::ClientClosed};
}

THITCP_Server::~THITCP_Server() {
  // Callbacks go first, so the clients and the listener close without raising events.
  socket_->OnOpen = {};
  socket_->OnClose = {};
  socket_->OnRead = {};
  socket_->OnAccept = {};
  socket_->OnClientClose = {};
  // Members are destroyed in reverse order of declaration, which would leave the socket until
  // after the decoders and the array; this closes it while both still exist.
  socket_.reset();
}

void THITCP_Server::Open(TData& value, uint16_t) {
  if (socket_->Active()) return;
  int32_t port = TakeInteger(value, PortPoint, Port);
  TSocket::TLifeGuard alive(socket_.get());  // a receiver of Opened may destroy this element
  socket_->Bind(port);
  // A receiver of Opened may also have closed the socket again, so being alive is not enough to
  // listen.
  if (alive.Alive() && socket_->Active()) socket_->Listen(10);
}

void THITCP_Server::Close(TData&, uint16_t) {
  // Closing clients fires ClientDisconnected, whose receivers may destroy this element; the guard
  // is asked before socket_ is touched again.
  TSocket::TLifeGuard alive(socket_.get());
  if (socket_->Active()) socket_->CloseClients();
  if (alive.Alive()) socket_->Close();
}

void THITCP_Server::Send(TData& value, uint16_t) {
  // Built once outside the loop, so all clients are sent the same value.
  TOutgoingValue outgoing(value, DataPoint, DataType);
  if (!socket_->Active()) return;
  int32_t count = socket_->ClientCount();
  for (int32_t i = 0; i < count; ++i) {
    TSocket* client = socket_->ClientAt(i);
    // The count was read before the loop; a list that has become shorter since then ends it here.
    if (!client) break;
    outgoing.WriteTo([client](const uint8_t* bytes, int32_t n) { client->Write(bytes, n); });
  }
}

void THITCP_Server::Count(TData& answer, uint16_t) { answer = MakeInteger(socket_->ClientCount()); }

void THITCP_Server::Clients(TData& answer, uint16_t) {
  // Made on the first read and kept, since the answer carries only a pointer to it. The array
  // holds no list of its own: each call looks at the clients connected at that moment.
  if (!clientsArray_) {
    clientsArray_ = std::make_unique<TValueArray>();
    clientsArray_->GetItem = [this](const TData& index, TData& value) {
      // Text that is no number becomes index -1, which matches no client. A missing client gives
      // null and false, and that false is what ends EnumerateArray.
      TSocket* client = socket_->ClientAt(AsIndex(index));
      value = client ? MakeString(client->Address()) : MakeNull();
      return client != nullptr;
    };
    clientsArray_->ItemCount = [this] { return socket_->ClientCount(); };
  }
  answer = MakeArray(clientsArray_.get());
}

void THITCP_Server::SocketOpened(void* context, TSocket*) {
  FireNull(static_cast<THITCP_Server*>(context)->Opened);
}

void THITCP_Server::SocketClosed(void* context, TSocket*) {
  FireNull(static_cast<THITCP_Server*>(context)->Closed);
}

void THITCP_Server::ClientAccepted(void* context, TSocket* client) {
  FireString(static_cast<THITCP_Server*>(context)->ClientConnected, client->Address());
}

void THITCP_Server::ClientClosed(void* context, TSocket* client) {
  auto* server = static_cast<THITCP_Server*>(context);
  // The key is a bare pointer, so the entry must go before a later client can be created at the
  // same address and inherit it.
  server->decoders_.erase(client);  // a partly received value goes with its connection
  FireString(server->ClientDisconnected, client->Address());
}

void THITCP_Server::SocketRead(void* context, TSocket* sender, const uint8_t* bytes, int32_t count) {
  auto* server = static_cast<THITCP_Server*>(context);
  TReceiver receiver(*server, sender->Address());
  // The first bytes from a client create its decoder. Adding other clients does not move it, but
  // erasing its entry ends this reference.
  TValueDecoder& decoder = server->decoders_[sender];
  // Only the offending client is closed. That runs ClientClosed, which erases the decoder, so the
  // reference must not be used afterwards.
  if (decoder.Feed(server->DataType, bytes, count, receiver) == TValueDecoder::TResult::Rejected)
    server->socket_->CloseClient(sender);
}
