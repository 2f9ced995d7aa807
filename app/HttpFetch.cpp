// Tallymere: an HTTP(S) GET on Qt Network that lets the caller's event loop turn while it waits.
#include "HttpFetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

namespace {

// Cookies live as long as the process, whichever fetcher received them.
QNetworkCookieJar* SharedCookieJar() {
  // QPointer clears itself when the jar is destroyed, so the next call makes a fresh jar instead
  // of handing out a dangling pointer.
  static QPointer<QNetworkCookieJar> Jar;
  if (!Jar)
    Jar = new QNetworkCookieJar(QCoreApplication::instance());
  return Jar;
}

} // namespace

THttpFetch::THttpFetch(QObject* Parent) : QObject(Parent) {
  FManager.setCookieJar(SharedCookieJar());
  // The manager takes the jar as its child; give it back to the application so it outlives us.
  SharedCookieJar()->setParent(QCoreApplication::instance());
  // Requests go straight to the host and never through an application or system proxy.
  FManager.setProxy(QNetworkProxy::NoProxy);
  FConnectTimer.setSingleShot(true);
  FSilenceTimer.setSingleShot(true);
  FTotalTimer.setSingleShot(true);
  // Each of the three bounds ends the fetch through Fail, which does nothing once the fetcher is
  // idle, so a timer firing late after Drop cannot raise a second signal.
  connect(&FConnectTimer, &QTimer::timeout, this, [this] { Fail(QStringLiteral("no connection in time")); });
  connect(&FSilenceTimer, &QTimer::timeout, this, [this] { Fail(QStringLiteral("no reply in time")); });
  connect(&FTotalTimer, &QTimer::timeout, this, [this] { Fail(QStringLiteral("reply not complete in time")); });
}

THttpFetch::~THttpFetch() { Drop(); }

void THttpFetch::SetCaCertificates(const QList<QSslCertificate>& Certificates) { FCaCertificates = Certificates; }

bool THttpFetch::Start(const std::string& Url) {
  if (FBusy)
    return false;
  FBusy = true;
  FBody.clear();
  // TolerantMode accepts the text as typed; validity and a non-empty host are checked next,
  // together with the fetch rules.
  const QUrl Address(QString::fromUtf8(Url.data(), static_cast<qsizetype>(Url.size())), QUrl::TolerantMode);
  if (!UFetchRules::IsFetchableUrl(Url) || !Address.isValid() || Address.host().isEmpty()) {
    // Reported from the event loop, like every other failure, so callers see one path.
    QTimer::singleShot(0, this, [this] { Fail(QStringLiteral("not an http:// or https:// URL")); });
    return true;
  }
  QNetworkRequest Request(Address);
  Request.setRawHeader("Accept", "text/html, */*");
  Request.setRawHeader("Content-Type", "text/html");
  Request.setRawHeader("User-Agent", "Mozilla/3.0 (compatible; Indy Library)");
  // A 3xx reply is not followed; it finishes as the reply itself and IsSuccessReply decides on its
  // status.
  Request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Without SetCaCertificates the request keeps the default SSL configuration and its system
  // authorities.
  if (FCaCertificates) {
    QSslConfiguration Ssl = QSslConfiguration::defaultConfiguration();
    Ssl.setCaCertificates(*FCaCertificates);
    Request.setSslConfiguration(Ssl);
  }
  FReply = FManager.get(Request);
  // Sending the request counts as the first sign of life: it stops the connect bound and starts
  // the silence bound.
  connect(FReply, &QNetworkReply::requestSent, this, &THttpFetch::DataArrived);
  connect(FReply, &QNetworkReply::metaDataChanged, this, &THttpFetch::OnMetaData);
  connect(FReply, &QNetworkReply::readyRead, this, &THttpFetch::OnReadyRead);
  connect(FReply, &QNetworkReply::finished, this, &THttpFetch::OnReplyFinished);
  // The connect timer runs until the first sign of life from the reply; the total timer runs for
  // the whole transfer whatever arrives.
  FConnectTimer.start(FBounds.Connect);
  FTotalTimer.start(FBounds.Total);
  return true;
}

void THttpFetch::Abort() {
  // Fail emits OnFailed at once, from inside Abort; when idle, Abort does nothing.
  if (FBusy)
    Fail(QStringLiteral("aborted"));
}

// The request has gone out or bytes came in: from now on only silence is bounded.
void THttpFetch::DataArrived() {
  // Each call restarts the silence bound, so it measures the gap since the last event, not the
  // time since the request.
  FConnectTimer.stop();
  FSilenceTimer.start(FBounds.Silence);
}

void THttpFetch::OnMetaData() {
  DataArrived();
  bool Known = false;
  // Only a positive Content-Length that the header really gives is checked; without one the body
  // is bounded while it streams in OnReadyRead.
  const qint64 Announced = FReply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&Known);
  if (Known && Announced > 0 && UFetchRules::IsOverCap(static_cast<std::uint64_t>(Announced), FBounds))
    Fail(QStringLiteral("body over the size bound"));
}

void THttpFetch::OnReadyRead() {
  DataArrived();
  const qint64 Available = FReply->bytesAvailable();
  if (Available <= 0)
    return;
  // The cap is checked on the sum before any byte is copied, so FBody never grows past it: with
  // 900 bytes held and 200 available, the 1100 is tested first.
  if (UFetchRules::IsOverCap(FBody.size() + static_cast<std::uint64_t>(Available), FBounds)) {
    Fail(QStringLiteral("body over the size bound"));
    return;
  }
  const std::size_t Old = FBody.size();
  // The buffer grows by the announced count, then shrinks to what read() returned; a negative
  // result (an error) counts as zero bytes.
  FBody.resize(Old + static_cast<std::size_t>(Available));
  const qint64 Got = FReply->read(FBody.data() + Old, Available);
  FBody.resize(Old + static_cast<std::size_t>(Got > 0 ? Got : 0));
}

void THttpFetch::OnReplyFinished() {
  // After Drop, FReply is null, so this handler does nothing.
  if (!FReply)
    return;
  // Bytes that arrived with the finished signal are read first, so the size bound covers the whole
  // body.
  OnReadyRead();
  if (!FBusy)
    return; // the last bytes broke the size bound
  const QVariant Status = FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  // No status at all (for example a transport failure before any header) is passed on as an empty
  // optional.
  const std::optional<int> HttpStatus = Status.isValid() ? std::optional<int>(Status.toInt()) : std::nullopt;
  const bool TransportError = FReply->error() != QNetworkReply::NoError;
  if (!UFetchRules::IsSuccessReply(HttpStatus, TransportError)) {
    Fail(TransportError ? FReply->errorString()
                        : QStringLiteral("HTTP status %1").arg(HttpStatus.value_or(0)));
    return;
  }
  // The body is moved out before Drop, because Drop clears FBody.
  std::string Body = std::move(FBody);
  Drop();
  // The signal comes after Drop, so a handler finds the fetcher idle and may call Start again at
  // once.
  emit OnFetched(Body);
}

void THttpFetch::Fail(const QString& Reason) {
  if (!FBusy)
    return;
  // Drop runs before the signal, for the same reason as in OnReplyFinished: a handler may start
  // the next fetch.
  Drop();
  emit OnFailed(Reason);
}

// Ends the transfer and the timers; the fetcher is free again.
void THttpFetch::Drop() {
  FConnectTimer.stop();
  FSilenceTimer.stop();
  FTotalTimer.stop();
  if (QNetworkReply* Reply = FReply) {
    // FReply is cleared first and the reply disconnected from this object, so the finished signal
    // that abort() can raise never re-enters OnReplyFinished.
    FReply = nullptr;
    Reply->disconnect(this);
    Reply->abort();
    // Deleted from the event loop rather than at once, since Drop can run inside one of the
    // reply's own signal handlers.
    Reply->deleteLater();
  }
  FBody.clear();
  // shrink_to_fit gives back the memory of a large page between fetches.
  FBody.shrink_to_fit();
  FBusy = false;
}

namespace UHttpFetch {

std::optional<std::string> FetchBlocking(const std::string& Url, const UFetchRules::TFetchBounds& Bounds,
                                         QString* Reason) {
  THttpFetch Fetch;
  Fetch.SetBounds(Bounds);
  QEventLoop Loop;
  std::optional<std::string> Result;
  QObject::connect(&Fetch, &THttpFetch::OnFetched, &Loop, [&](const std::string& Body) {
    Result = Body;
    Loop.quit();
  });
  QObject::connect(&Fetch, &THttpFetch::OnFailed, &Loop, [&](const QString& Why) {
    if (Reason)
      *Reason = Why;
    Loop.quit();
  });
  // Both signals come after Start returns, so Loop.exec() is always entered before the quit that
  // ends it.
  Fetch.Start(Url);
  Loop.exec();
  // Result stays empty on every failure; only OnFetched fills it.
  return Result;
}

} // namespace UHttpFetch
