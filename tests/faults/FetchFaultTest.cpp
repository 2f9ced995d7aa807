// Tallymere tests: fetch faults a real network gives: a server that drips, a reply cut off.
#include "HttpFetch.h"

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

[[maybe_unused]] auto* const QtEnvironment = testing::AddGlobalTestEnvironment(new TQtEnvironment);

// A server on 127.0.0.1 that answers a request's head with Head, then either drips one byte
// every DripMs (until the client goes) or closes the connection at once.
class TScriptedServer {
public:
  TScriptedServer(QByteArray Head, int DripMs) : FHead(std::move(Head)), FDripMs(DripMs) {
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });
    FServer.listen(QHostAddress::LocalHost);
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FServer.serverPort()) + "/"; }
  int Dripped() const { return FDripped; }

private:
  void Accept() {
    QTcpSocket* Socket = FServer.nextPendingConnection();
    auto Request = std::make_shared<QByteArray>();
    QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket, Request] {
      if (Request->contains("\r\n\r\n"))
        return;
      Request->append(Socket->readAll());
      if (!Request->contains("\r\n\r\n"))
        return;
      Socket->write(FHead);
      if (FDripMs <= 0) {
        Socket->disconnectFromHost();
        return;
      }
      auto* Drip = new QTimer(Socket);
      QObject::connect(Drip, &QTimer::timeout, Socket, [this, Socket] {
        Socket->write("x");
        ++FDripped;
      });
      Drip->start(FDripMs);
    });
  }

  QTcpServer FServer;
  QByteArray FHead;
  int FDripMs;
  int FDripped = 0;
};

UFetchRules::TFetchBounds ShortBounds() {
  UFetchRules::TFetchBounds Bounds;
  Bounds.Connect = std::chrono::milliseconds(5000);
  Bounds.Silence = std::chrono::milliseconds(500);
  Bounds.Total = std::chrono::milliseconds(1500);
  return Bounds;
}

} // namespace

// A byte every 100 ms never lets the silence bound of 500 ms run out; the whole-fetch bound ends it.
TEST(FetchFaults, AServerThatDripsIsStoppedByTheWholeFetchBound) {
  TScriptedServer Server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n", 100);
  QString Reason;
  const auto Body = UHttpFetch::FetchBlocking(Server.Url(), ShortBounds(), &Reason);
  EXPECT_FALSE(Body.has_value());
  EXPECT_EQ(Reason, "reply not complete in time");
  EXPECT_GE(Server.Dripped(), 5); // it did drip past several silence bounds
}

// A chunked reply cut off is not in the table: Qt's client takes it as complete now and then
// (a race between its read and its disconnect handling), and the reply gives no way to tell.
TEST(FetchFaults, AReplyCutOffMidBodyFails) {
  for (const char* Head : {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b",
                           "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n"}) {
    SCOPED_TRACE(Head);
    TScriptedServer Server(Head, 0);
    QString Reason;
    const auto Body = UHttpFetch::FetchBlocking(Server.Url(), ShortBounds(), &Reason);
    EXPECT_FALSE(Body.has_value());
    EXPECT_FALSE(Reason.isEmpty());
  }
}
