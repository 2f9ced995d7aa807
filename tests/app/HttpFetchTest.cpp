// Tallymere tests: the fetch against a server of the test's own on 127.0.0.1.
#include "HttpFetch.h"
#include "LoopbackServer.h"

#include "QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {

// Registers the environment that builds one QCoreApplication before the first test; gtest owns it,
// and the variable exists only so the registration runs during static initialisation.
[[maybe_unused]] auto* const QtEnvironment = testing::AddGlobalTestEnvironment(new TQtEnvironment);

// What RunFetch saw: how many times each signal fired, with the last body and the last reason.
struct TOutcome {
  int Fetched = 0;
  int Failed = 0;
  std::string Body;
  QString Reason;
};

// Starts a fetch and turns the event loop until it ends (or a guard of 10 s passes, which
// no case needs), then a little longer so that a second, wrong signal would be seen too.
TOutcome RunFetch(THttpFetch& Fetch, const std::string& Url) {
  TOutcome Outcome;
  QEventLoop Loop;
  // Both lambdas capture Outcome and Loop by reference and quit the loop, so whichever signal
  // comes first ends the first exec below.
  auto A = QObject::connect(&Fetch, &THttpFetch::OnFetched, &Loop, [&](const std::string& Body) {
    ++Outcome.Fetched;
    Outcome.Body = Body;
    Loop.quit();
  });
  auto B = QObject::connect(&Fetch, &THttpFetch::OnFailed, &Loop, [&](const QString& Reason) {
    ++Outcome.Failed;
    Outcome.Reason = Reason;
    Loop.quit();
  });
  QTimer Guard;
  Guard.setSingleShot(true);
  QObject::connect(&Guard, &QTimer::timeout, &Loop, &QEventLoop::quit);
  Guard.start(10'000);
  EXPECT_TRUE(Fetch.Start(Url));
  // Checked before the loop turns: a signal emitted from inside Start would already be counted
  // here and fail this expectation.
  EXPECT_EQ(Outcome.Fetched + Outcome.Failed, 0) << "signals come after Start has returned";
  Loop.exec();
  QTimer::singleShot(50, &Loop, &QEventLoop::quit);
  Loop.exec();
  // Disconnecting before returning keeps a later signal from Fetch from reaching lambdas that
  // refer to this frame's locals.
  QObject::disconnect(A);
  QObject::disconnect(B);
  EXPECT_EQ(Outcome.Fetched + Outcome.Failed, 1) << "exactly one signal per fetch";
  EXPECT_FALSE(Fetch.Busy());
  return Outcome;
}

// One server reply: the raw bytes sent back, the body cap given to the fetcher, whether OnFetched
// is expected, and the body expected, empty when the fetch fails. PrintTo makes gtest name the
// case instead of dumping its bytes.
struct TReplyCase {
  const char* Name;
  QByteArray Reply;
  std::uint64_t MaxBody;
  bool Fetched;
  std::string Body;
  friend void PrintTo(const TReplyCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class Replies : public testing::TestWithParam<TReplyCase> {};

TEST_P(Replies, OnlyA2xxReplyWithinTheCapIsAPage) {
  TLoopbackServer Server(GetParam().Reply);
  THttpFetch Fetch;
  UFetchRules::TFetchBounds Bounds;
  Bounds.MaxBody = GetParam().MaxBody;
  Fetch.SetBounds(Bounds);
  const TOutcome Outcome = RunFetch(Fetch, Server.Url("/page"));
  EXPECT_EQ(Outcome.Fetched, GetParam().Fetched ? 1 : 0) << Outcome.Reason.toStdString();
  EXPECT_EQ(Outcome.Body, GetParam().Body);
  // Qt may resend a request whose connection broke, but a redirection is never followed.
  for (const QByteArray& Head : Server.Requests())
    EXPECT_TRUE(Head.startsWith("GET /page HTTP/1.1\r\n")) << Head.toStdString();
}

// 256 << 20 = 268435456 bytes, the same value UFetchRulesTest expects as the default MaxBody;
// cases that are not about the cap use it.
const std::uint64_t Cap = 256ull << 20;

// 200 and 204 are pages, while 301, 302, 404 and 500 fail and their bodies are not delivered;
// "NotHttp" has no status line at all. BodyWithNul passes length 42 (17 + 19 + 2 + 4) so the NUL
// stays in the QByteArray. With a cap of 1000: exactly 1000 bytes pass, 1001 announced in
// Content-Length fail, and 300000 bytes with no length, ended only by the close, fail too.
INSTANTIATE_TEST_SUITE_P(
    Server, Replies,
    testing::Values(
        TReplyCase{"Ok", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", Cap, true, "hello"},
        TReplyCase{"LineBreaksAsSent", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\na\nb\rc\r\n", Cap, true,
                   "a\nb\rc\r\n"},
        TReplyCase{"BodyWithNul", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\na\0bc", 42), Cap, true,
                   std::string("a\0bc", 4)},
        TReplyCase{"NoContent", "HTTP/1.1 204 No Content\r\n\r\n", Cap, true, ""},
        TReplyCase{"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", Cap, false, ""},
        TReplyCase{"MovedPermanently", "HTTP/1.1 301 Moved\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", Cap,
                   false, ""},
        TReplyCase{"Found", "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", Cap, false, ""},
        TReplyCase{"ServerError", "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", Cap, false, ""},
        TReplyCase{"NotHttp", "hello there\r\n\r\n", Cap, false, ""},
        TReplyCase{"AtTheCap", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'x'), 1000, true,
                   std::string(1000, 'x')},
        TReplyCase{"OverTheCapAnnounced", "HTTP/1.1 200 OK\r\nContent-Length: 1001\r\n\r\n" + QByteArray(1001, 'x'),
                   1000, false, ""},
        TReplyCase{"OverTheCapUnannounced", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(300000, 'x'),
                   1000, false, ""}));

// Each header is searched with a CRLF on both sides, so it only matches as a whole line of the
// request head.
TEST(HttpFetch, SendsTheRequestHeadersAsWritten) {
  TLoopbackServer Server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
  THttpFetch Fetch;
  ASSERT_EQ(RunFetch(Fetch, Server.Url("/a/page.html?q=1")).Fetched, 1);
  ASSERT_EQ(Server.Requests().size(), 1);
  const QByteArray Head = Server.Requests().front();
  EXPECT_TRUE(Head.startsWith("GET /a/page.html?q=1 HTTP/1.1\r\n")) << Head.toStdString();
  EXPECT_TRUE(Head.contains("\r\nAccept: text/html, */*\r\n")) << Head.toStdString();
  EXPECT_TRUE(Head.contains("\r\nContent-Type: text/html\r\n")) << Head.toStdString();
  EXPECT_TRUE(Head.contains("\r\nUser-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n")) << Head.toStdString();
}

// The first fetcher is destroyed at the end of the inner block, so the cookie the second one sends
// must come from storage that outlives a THttpFetch.
TEST(HttpFetch, CookiesLastForTheProcessAcrossFetchers) {
  TLoopbackServer Server("HTTP/1.1 200 OK\r\nSet-Cookie: session=abc; Path=/\r\nContent-Length: 2\r\n\r\nok");
  {
    THttpFetch First;
    ASSERT_EQ(RunFetch(First, Server.Url("/login")).Fetched, 1);
  }
  THttpFetch Second;
  ASSERT_EQ(RunFetch(Second, Server.Url("/next")).Fetched, 1);
  ASSERT_EQ(Server.Requests().size(), 2);
  EXPECT_TRUE(Server.Requests()[1].contains("\r\nCookie: session=abc")) << Server.Requests()[1].toStdString();
}

// A fresh fetcher per text; RunFetch still expects Start to return true, so a rejected text is
// reported only through one OnFailed.
TEST(HttpFetch, TextsThatAreNotHttpUrlsFailWithoutARequest) {
  for (const char* Text : {"", "www.example.com", "ftp://127.0.0.1/", "file:///etc/hostname", "http://"}) {
    THttpFetch Fetch;
    EXPECT_EQ(RunFetch(Fetch, Text).Failed, 1) << Text;
  }
}

// UnusedPort's probe server has closed again by the time the fetch connects, so the connection is
// refused.
TEST(HttpFetch, ARefusedConnectionFails) {
  THttpFetch Fetch;
  EXPECT_EQ(RunFetch(Fetch, "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/").Failed, 1);
}

// The bounds are connect time, silence time and cap; with 60 s to connect and 300 ms of silence,
// only the silence bound can end this fetch, well inside RunFetch's 10 s guard.
TEST(HttpFetch, ASilentServerFailsAfterTheSilenceBound) {
  TLoopbackServer Server; // accepts, reads the request, never answers
  THttpFetch Fetch;
  Fetch.SetBounds({std::chrono::milliseconds(60'000), std::chrono::milliseconds(300), Cap});
  const TOutcome Outcome = RunFetch(Fetch, Server.Url());
  EXPECT_EQ(Outcome.Failed, 1);
  EXPECT_EQ(Outcome.Reason, "no reply in time");
}

TEST(HttpFetch, TheConnectBoundCoversAHandshakeThatNeverEnds) {
  TLoopbackServer Server; // plain TCP that never answers the TLS greeting
  THttpFetch Fetch;
  Fetch.SetBounds({std::chrono::milliseconds(300), std::chrono::milliseconds(60'000), Cap});
  const std::string Url = "https" + Server.Url().substr(4);
  const TOutcome Outcome = RunFetch(Fetch, Url);
  EXPECT_EQ(Outcome.Failed, 1);
  EXPECT_EQ(Outcome.Reason, "no connection in time");
}

// RunFetch is not used, so no loop runs: Abort has to end the fetch by itself, Busy is false at
// once, and a single processEvents is expected to deliver exactly one OnFailed.
TEST(HttpFetch, OneFetchAtATimeAndAbortEndsItWithAFailure) {
  TLoopbackServer Server;
  THttpFetch Fetch;
  int Failed = 0;
  // A connection without a context object; it lasts as long as Fetch does.
  QObject::connect(&Fetch, &THttpFetch::OnFailed, [&] { ++Failed; });
  ASSERT_TRUE(Fetch.Start(Server.Url()));
  EXPECT_TRUE(Fetch.Busy());
  EXPECT_FALSE(Fetch.Start(Server.Url()));
  Fetch.Abort();
  EXPECT_FALSE(Fetch.Busy());
  QCoreApplication::processEvents();
  EXPECT_EQ(Failed, 1);
}

// One self-signed certificate serves both halves: the fetcher given it as a CA certificate must
// succeed, the one left with the defaults must fail.
TEST(HttpFetch, HttpsWorksWithATrustedCertificateAndFailsWithAnUntrustedOne) {
  const TTestCertificate Made = MakeTestCertificate();
  ASSERT_FALSE(Made.Certificate.isNull());
  TLoopbackServer Server("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure", Made.Certificate, Made.Key);
  THttpFetch Trusting;
  Trusting.SetCaCertificates({Made.Certificate});
  const TOutcome Trusted = RunFetch(Trusting, Server.Url("/s"));
  EXPECT_EQ(Trusted.Fetched, 1) << Trusted.Reason.toStdString();
  EXPECT_EQ(Trusted.Body, "secure");
  THttpFetch Default;
  EXPECT_EQ(RunFetch(Default, Server.Url("/s")).Failed, 1);
}

} // namespace
