// Tallymere: an HTTP(S) GET on Qt Network that lets the caller's event loop turn while it waits.
#pragma once

#include "UFetchRules.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>

class QNetworkReply;

// One fetch at a time. Sends the request headers the page loader has always sent, keeps cookies
// for the life of the process (one jar shared by every fetcher), follows no redirection and
// verifies certificates. Every failure (a text that is not an http:// or https:// URL, no
// connection within Bounds.Connect, a reply other than 2xx, a redirection, a bad certificate,
// Bounds.Silence without a byte after the request went out, no whole reply within Bounds.Total,
// a body over Bounds.MaxBody) ends
// in one OnFailed; a page in one OnFetched. Both come after Start has returned.
class THttpFetch : public QObject {
  Q_OBJECT
public:
  explicit THttpFetch(QObject* Parent = nullptr);
  ~THttpFetch() override; // a running fetch is dropped without a signal

  void SetBounds(const UFetchRules::TFetchBounds& Bounds) { FBounds = Bounds; }
  const UFetchRules::TFetchBounds& Bounds() const noexcept { return FBounds; }
  // Trusts exactly these certificate authorities instead of the system's (for tests).
  void SetCaCertificates(const QList<QSslCertificate>& Certificates);

  bool Busy() const noexcept { return FBusy; }
  // Starts a GET of Url (UTF-8, taken as typed). Returns false and does nothing while Busy.
  bool Start(const std::string& Url);
  // Ends a running fetch with OnFailed.
  void Abort();

signals:
  // The body as received (the page loader cuts it at a NUL byte).
  void OnFetched(const std::string& Body);
  // Why it failed, for logs and tests; the window shows its own fixed message.
  void OnFailed(const QString& Reason);

private:
  void OnReadyRead();
  void OnMetaData();
  void OnReplyFinished();
  void DataArrived();
  void Fail(const QString& Reason);
  void Drop();

  QNetworkAccessManager FManager;
  QPointer<QNetworkReply> FReply;
  QTimer FConnectTimer;
  QTimer FSilenceTimer;
  QTimer FTotalTimer;
  UFetchRules::TFetchBounds FBounds;
  std::optional<QList<QSslCertificate>> FCaCertificates;
  std::string FBody;
  bool FBusy = false;
};

namespace UHttpFetch {
// Fetches Url and waits in a local event loop (a QCoreApplication must exist): the body, or
// nothing on failure with the reason in *Reason.
std::optional<std::string> FetchBlocking(const std::string& Url, const UFetchRules::TFetchBounds& Bounds = {},
                                         QString* Reason = nullptr);
} // namespace UHttpFetch
