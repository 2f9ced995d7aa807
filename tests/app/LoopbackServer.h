// Tallymere tests: an HTTP(S) server on 127.0.0.1 that answers every request with set bytes.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <memory>
#include <string>

class QTcpServer;

class TLoopbackServer {
public:
  // Reply: the raw bytes written back after a request's head (nothing at all when empty: a
  // silent server). TLS: serve https with this certificate and key.
  explicit TLoopbackServer(QByteArray Reply = {});
  TLoopbackServer(QByteArray Reply, const QSslCertificate& Certificate, const QSslKey& Key);
  ~TLoopbackServer();

  void SetReply(QByteArray Reply) { FReply = std::move(Reply); }
  // http://127.0.0.1:port/Path (https when serving TLS).
  std::string Url(const std::string& Path = "/") const;
  // The heads of the requests received so far.
  const QList<QByteArray>& Requests() const { return FRequests; }

private:
  void Listen(std::unique_ptr<QTcpServer> Server);
  std::unique_ptr<QTcpServer> FServer;
  QByteArray FReply;
  QList<QByteArray> FRequests;
  bool FTls = false;
};

// A self-signed certificate for 127.0.0.1 and its key, made by the openssl tool.
struct TTestCertificate {
  QSslCertificate Certificate;
  QSslKey Key;
};
TTestCertificate MakeTestCertificate();

// Fails the bound (127.0.0.1, free port) afterwards: a port where nobody listens.
quint16 UnusedPort();
