// Tallymere tests: an HTTP(S) server on 127.0.0.1 that answers every request with set bytes.
#include "LoopbackServer.h"

#include "TestSupport.h"

#include <QFile>
#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>
#include <stdexcept>

// Plain TCP; with the default empty Reply this is the silent server.
TLoopbackServer::TLoopbackServer(QByteArray Reply) : FReply(std::move(Reply)) {
  Listen(std::make_unique<QTcpServer>());
}

// VerifyNone keeps the server from asking clients for a certificate of their own.
TLoopbackServer::TLoopbackServer(QByteArray Reply, const QSslCertificate& Certificate, const QSslKey& Key)
    : FReply(std::move(Reply)), FTls(true) {
  auto Server = std::make_unique<QSslServer>();
  QSslConfiguration Config = QSslConfiguration::defaultConfiguration();
  Config.setLocalCertificate(Certificate);
  Config.setPrivateKey(Key);
  Config.setPeerVerifyMode(QSslSocket::VerifyNone);
  Server->setSslConfiguration(Config);
  Listen(std::move(Server));
}

TLoopbackServer::~TLoopbackServer() = default;

// Port 0 lets the system pick a free port, which Url reads back from serverPort; failing to listen
// throws.
void TLoopbackServer::Listen(std::unique_ptr<QTcpServer> Server) {
  FServer = std::move(Server);
  if (!FServer->listen(QHostAddress::LocalHost, 0))
    throw std::runtime_error("loopback server cannot listen");
  QObject::connect(FServer.get(), &QTcpServer::pendingConnectionAvailable, FServer.get(), [this] {
    // Accepts every connection waiting at this signal, not just one.
    while (QTcpSocket* Socket = FServer->nextPendingConnection()) {
      // Bytes arrive in pieces, so each connection gathers its request head here; the shared
      // pointer keeps the buffer alive as long as the readyRead handler that holds it.
      auto Head = std::make_shared<QByteArray>();
      QObject::connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket, Head] {
        Head->append(Socket->readAll());
        const auto End = Head->indexOf("\r\n\r\n");
        if (End < 0)
          return;
        // Stores the head without its blank line and removes those bytes plus the 4 of CRLFCRLF; a
        // request body is never read.
        FRequests.append(Head->left(End));
        Head->remove(0, End + 4);
        if (FReply.isEmpty())
          return; // silent: keep the connection open and say nothing
        // The reply is written, and disconnectFromHost closes once it has gone out; that close is
        // what ends a body without Content-Length, and it triggers the deleteLater connected
        // below.
        Socket->write(FReply);
        Socket->disconnectFromHost();
      });
      QObject::connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    }
  });
}

std::string TLoopbackServer::Url(const std::string& Path) const {
  return std::string(FTls ? "https" : "http") + "://127.0.0.1:" + std::to_string(FServer->serverPort()) + Path;
}

TTestCertificate MakeTestCertificate() {
  static const TestSupport::TTempDir Dir; // lives for the test program
  const std::string Cert = (Dir / "cert.pem").string(), Key = (Dir / "key.pem").string();
  const std::string Command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              Key + "' -out '" + Cert + "' >/dev/null 2>&1";
  if (std::system(Command.c_str()) != 0)
    throw std::runtime_error("openssl could not make a test certificate");
  QFile CertFile(QString::fromStdString(Cert)), KeyFile(QString::fromStdString(Key));
  CertFile.open(QIODevice::ReadOnly);
  KeyFile.open(QIODevice::ReadOnly);
  return {QSslCertificate(&CertFile, QSsl::Pem), QSslKey(&KeyFile, QSsl::Ec, QSsl::Pem)};
}

// The probe takes a port the system picks and closes it when the function returns, so nothing
// listens there afterwards.
quint16 UnusedPort() {
  QTcpServer Probe;
  Probe.listen(QHostAddress::LocalHost, 0);
  return Probe.serverPort();
}
