#include "engine/http/HttpEngine.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "common/CommInfo.h"
#include "engine/cache/FileCacheManager.h"
#include "engine/core/ErrorCodes.h"
#include "engine/http/CachedHttpResponse.h"
#include "engine/http/HttpDataEngine.h"
#include "engine/http/HttpEngineManager.h"
#include "engine/http/HttpEngineUtils.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "testing/LoopbackServer.h"
#include "testing/TempHome.h"

namespace zu {
namespace {

using Response = LoopbackServer::Response;
using Request = LoopbackServer::Request;

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Observer : HttpEngineObserver {
  struct Result {
    int code;
    std::shared_ptr<HttpResponse> response;
  };
  std::vector<Result> results;
  std::vector<std::pair<int64_t, int64_t>> received, sent;
  std::function<void(HttpEngine*, int, const std::shared_ptr<HttpResponse>&)> onResult;
  std::function<void(int64_t)> onReceived;

  void onHttpEngineResult(HttpEngine* engine, int code,
                          const std::shared_ptr<HttpResponse>& response) override {
    results.push_back({code, response});
    if (onResult) onResult(engine, code, response);
  }
  void onReceivedSize(int64_t size, int64_t total) override {
    received.emplace_back(size, total);
    if (onReceived) onReceived(size);
  }
  void onSentSize(int64_t size, int64_t total) override { sent.emplace_back(size, total); }
  int code() const { return results.empty() ? 1 : results.back().code; }
  const std::shared_ptr<HttpResponse>& response() const { return results.back().response; }
};

class HttpEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileCacheManager::initGlobalInstance();
    CommInfo::setUsername("reader");
    CommInfo::setPassword("secret");
    engine_.setObserver(&observer_);
    engine_.setDelegate(&manager_);
  }
  void TearDown() override {
    // No handler may run past this point: they use the fixture, which goes next.
    server_.stop();
    settleServer_.stop();
    UrlConnection::setTrustedCertificateForTesting(std::nullopt);
    engine_.reset();
    HttpEngine::setRequestTimeoutIntervalForTesting(0);
    CommInfo::globalUninit();
    FileCacheManager::uninitGlobalInstance();
  }

  bool turn(const std::function<bool()>& pred, double seconds = 10) {
    return RunLoop::current()->runUntil(pred, seconds);
  }
  // Turns until the observer has `count` results, then a little longer through one more full
  // exchange on a second engine, so a stray extra result would be seen.
  bool results(size_t count) {
    if (!turn([&] { return observer_.results.size() >= count; })) return false;
    settleServer_.setResponse("/settle", Response::text(200, "settle"));
    HttpEngine other;
    Observer o;
    other.setObserver(&o);
    other.get(settleServer_.url("/settle"));
    return turn([&] { return !o.results.empty(); }) && observer_.results.size() == count;
  }
  // A GET on the fixture's engine, turning the loop until its one result is in.
  bool getAndWait(const std::string& url) {
    const size_t before = observer_.results.size();
    engine_.get(url);
    return turn([&] { return observer_.results.size() > before; });
  }
  std::string expiresIn(double seconds) {
    return HttpEngineUtils::stringWithHttpDate(Clock::get()->now() + seconds);
  }
  std::filesystem::path file(const std::string& name) { return home_.path() / name; }
  static void writeFile(const std::filesystem::path& p, const std::string& content) {
    std::ofstream(p, std::ios::binary) << content;
  }
  static std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  TempHome home_;
  LoopbackServer server_;
  LoopbackServer settleServer_;
  HttpEngineManager manager_;
  Observer observer_;
  HttpEngine engine_;
};

// --- Delivery timing ------------------------------------------------------------------------

TEST_F(HttpEngineTest, PreconditionErrorsOfGetAreDeferredAndOfTheOthersImmediate) {
  engine_.get(std::nullopt);
  EXPECT_TRUE(observer_.results.empty());
  EXPECT_TRUE(engine_.isBusy());
  ASSERT_TRUE(results(1));
  EXPECT_EQ(observer_.code(), -3001);
  EXPECT_FALSE(engine_.isBusy());

  engine_.post(std::nullopt, bytes("x"));
  ASSERT_EQ(observer_.results.size(), 2u);
  EXPECT_EQ(observer_.code(), -3001);
  engine_.download(std::nullopt);
  EXPECT_EQ(observer_.code(), -3001);
  engine_.deleteWithUrl(std::nullopt);
  EXPECT_EQ(observer_.code(), -7);
  engine_.upload(server_.url("/u"), file("missing").string());
  EXPECT_EQ(observer_.code(), -7);
  writeFile(file("empty"), "");
  engine_.uploadWithForm(server_.url("/u"), file("empty").string());
  EXPECT_EQ(observer_.code(), -7);
  engine_.setHeaderField("X-A", std::nullopt);
  EXPECT_EQ(observer_.code(), -7);
  ASSERT_EQ(observer_.results.size(), 7u);
  engine_.cancel();  // idle: no result at all
  ASSERT_TRUE(results(7));
  EXPECT_EQ(server_.requestCount(), 0u);
}

TEST_F(HttpEngineTest, ABusyEngineRefusesTheNextOperationAndDropsTheRunningOne) {
  Response slow = Response::text(200, "slow");
  slow.delayBeforeHeaders = std::chrono::milliseconds(300);
  server_.setResponse("/slow", slow);
  engine_.get(server_.url("/slow"));
  engine_.get(server_.url("/slow"));
  EXPECT_TRUE(observer_.results.empty());  // a get reports even this later
  ASSERT_TRUE(results(1));
  EXPECT_EQ(observer_.code(), -8);

  engine_.get(server_.url("/slow"));
  engine_.post(server_.url("/slow"), bytes("b"));
  ASSERT_EQ(observer_.results.size(), 2u);  // at once
  EXPECT_EQ(observer_.code(), -8);
  engine_.setHeaderField("X-A", "1");  // idle again: accepted silently
  EXPECT_EQ(observer_.results.size(), 2u);
  ASSERT_TRUE(results(2));  // neither dropped exchange ever reports
}

TEST_F(HttpEngineTest, FreshCopiesCostNoConnectionGetDefersThemPostDoesNot) {
  Response fresh = Response::text(200, "fresh body");
  fresh.headers.push_back({"Expires", expiresIn(3600)});
  server_.setResponse("/fresh", fresh);
  engine_.get(server_.url("/fresh"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_FALSE(observer_.response()->isCache());

  engine_.get(server_.url("/fresh"));
  EXPECT_EQ(observer_.results.size(), 1u);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  auto copy = observer_.response();
  EXPECT_TRUE(copy->isCache());
  EXPECT_EQ(copy->statusCode(), 200);
  EXPECT_EQ(text(copy->responseBody()), "fresh body");
  EXPECT_EQ(copy->requestUrl(), server_.url("/fresh"));

  // The same for a POST: the body is part of the key, and the copy comes before post() returns.
  server_.setResponse("/query", fresh);
  engine_.post(server_.url("/query"), bytes("<q/>"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  engine_.post(server_.url("/query"), bytes("<q/>"));
  ASSERT_EQ(observer_.results.size(), 4u);
  EXPECT_TRUE(observer_.response()->isCache());
  engine_.post(server_.url("/query"), bytes("<other/>"));
  EXPECT_EQ(observer_.results.size(), 4u);
  ASSERT_TRUE(results(5));
  EXPECT_FALSE(observer_.response()->isCache());
  EXPECT_EQ(server_.requestCount(), 3u);  // two stores and the other body

  // A pending fresh copy that is cancelled is never delivered.
  engine_.get(server_.url("/fresh"));
  engine_.cancel();
  ASSERT_EQ(observer_.results.size(), 6u);
  EXPECT_EQ(observer_.code(), -6);
  ASSERT_TRUE(results(6));
}

TEST_F(HttpEngineTest, ConditionalGetSendsTheValidatorsAndA304DeliversTheCopy) {
  const std::string lastModified = "Sun, 06 Nov 1994 08:49:37 GMT";
  const std::string expired = expiresIn(-60);
  auto calls = std::make_shared<std::atomic<int>>(0);
  server_.setHandler([calls, lastModified, expired](const Request& r) {
    if (r.path == "/nostore") {
      Response n = Response::text(200, "n");
      n.headers.push_back({"Cache-Control", "no-store"});
      n.headers.push_back({"ETag", "\"never\""});
      return n;
    }
    if (++*calls == 1) {
      Response first = Response::text(200, "original");
      first.headers.push_back({"Last-Modified", lastModified});
      first.headers.push_back({"ETag", "\"v1\""});
      first.headers.push_back({"Expires", expired});
      return first;
    }
    return Response::text(304, "");
  });
  engine_.get(server_.url("/doc"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  engine_.get(server_.url("/doc"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_TRUE(observer_.response()->isCache());
  EXPECT_EQ(observer_.response()->statusCode(), 200);
  EXPECT_EQ(text(observer_.response()->responseBody()), "original");
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_FALSE(reqs[0].header("If-Modified-Since"));
  EXPECT_EQ(reqs[1].header("If-Modified-Since"), lastModified);
  EXPECT_EQ(reqs[1].header("If-None-Match"), "\"v1\"");

  // An answer that must not be stored leaves nothing to validate next time.
  engine_.get(server_.url("/nostore"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  engine_.get(server_.url("/nostore"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 4; }));
  EXPECT_FALSE(server_.requests().back().header("If-None-Match"));
}

// --- Headers, cookies, authentication ---------------------------------------------------------

TEST_F(HttpEngineTest, CommonHeadersAndCookiesKeptPerCredentials) {
  server_.setHandler([](const Request& r) {
    Response a = Response::text(r.path == "/error" ? 500 : 200, "ok");
    a.headers.push_back({"Set-Cookie", r.path == "/error" ? "bad=1; Path=/" : "sid=42; Path=/"});
    return a;
  });
  engine_.setHeaderField("Content-Type", "application/atom+xml");
  engine_.get(server_.url("/error"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  EXPECT_FALSE(manager_.cookieForUser("reader", "secret", "127.0.0.1", false));  // not a 500's
  engine_.get(server_.url("/login"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(manager_.cookieForUser("reader", "secret", "127.0.0.1", false), "sid=42");
  engine_.get(server_.url("/next"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  // A login in progress uses its own credentials: no cookie for them yet.
  engine_.setLoginingName("other");
  engine_.setLoginingPassword("pw");
  engine_.get(server_.url("/as-other"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 4; }));

  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[0].header("Content-Type"), "application/atom+xml");
  EXPECT_EQ(reqs[0].header("X-User-Agent"), HttpEngineUtils::getXUserAgent());
  EXPECT_EQ(reqs[0].header("X-User-Agent")->rfind("VESK/", 0), 0u);
  EXPECT_FALSE(reqs[0].header("Cookie"));
  EXPECT_FALSE(reqs[1].header("Content-Type"));  // header fields hold for one operation
  EXPECT_EQ(reqs[2].header("Cookie"), "sid=42");
  EXPECT_FALSE(reqs[3].header("Cookie"));
  EXPECT_EQ(manager_.cookieForUser("other", "pw", "127.0.0.1", false), "sid=42");

  // Without a delegate nothing is sent or kept.
  engine_.setDelegate(nullptr);
  engine_.get(server_.url("/next"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 5; }));
  EXPECT_FALSE(server_.requests().back().header("Cookie"));
}

// Lets in only a request with Basic credentials; asks for them otherwise.
Response basicProtected(const Request& r) {
  if (!r.header("Authorization")) {
    Response c = Response::text(401, "");
    c.headers.push_back({"WWW-Authenticate", "Basic realm=\"zu\""});
    return c;
  }
  return Response::text(200, "in");
}

Response redirectTo(const std::string& location) {
  Response away = Response::text(302, "");
  away.headers.push_back({"Location", location});
  return away;
}

// Two hosts on the loopback: the service at "127.0.0.1" and another at "localhost".
TEST_F(HttpEngineTest, ACookieBelongsToTheHostThatSentItAcrossRedirectsBothWays) {
  LoopbackServer other;
  const std::string service = server_.url("");
  const std::string elsewhere = "http://localhost:" + std::to_string(other.port());
  server_.setHandler([elsewhere](const Request& r) {
    if (r.path == "/go") return redirectTo(elsewhere + "/plant");
    Response a = Response::text(200, "service");
    if (r.path == "/login") a.headers.push_back({"Set-Cookie", "sid=service; Path=/"});
    return a;
  });
  other.setHandler([service](const Request& r) {
    if (r.path == "/to-service") return redirectTo(service + "/login");
    Response b = Response::text(200, "elsewhere");
    if (r.path == "/plant") b.headers.push_back({"Set-Cookie", "sid=planted"});
    return b;
  });

  // The other host sends us to the service, whose answer sets the session cookie.
  ASSERT_TRUE(getAndWait(elsewhere + "/to-service"));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(text(observer_.response()->responseBody()), "service");
  EXPECT_EQ(manager_.cookieForUser("reader", "secret", "127.0.0.1", false), "sid=service");
  EXPECT_FALSE(manager_.cookieForUser("reader", "secret", "localhost", false));
  ASSERT_TRUE(getAndWait(elsewhere + "/next"));
  EXPECT_FALSE(other.requests().back().header("Cookie"));

  // The service sends us to the other host, whose cookie must not replace the service's.
  ASSERT_TRUE(getAndWait(server_.url("/go")));
  EXPECT_EQ(text(observer_.response()->responseBody()), "elsewhere");
  EXPECT_EQ(manager_.cookieForUser("reader", "secret", "127.0.0.1", false), "sid=service");
  EXPECT_EQ(manager_.cookieForUser("reader", "secret", "localhost", false), "sid=planted");
  ASSERT_TRUE(getAndWait(server_.url("/feed")));
  EXPECT_EQ(server_.requests().back().header("Cookie"), "sid=service");
  other.stop();
}

TEST_F(HttpEngineTest, AnAccountSwitchDuringAnExchangeFilesNothingUnderTheNewAccount) {
  server_.setHandler([](const Request& r) {
    Response page = Response::text(200, "private page of " + r.header("Cookie").value_or("nobody"));
    page.headers.push_back({"Set-Cookie", "sid=of-reader"});
    return page;
  });
  engine_.get(server_.url("/mine"));
  // The account changes before the answer is handled (the run loop has not turned yet).
  CommInfo::setUsername("second");
  CommInfo::setPassword("other");
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(manager_.cookieForUser("reader", "secret", "127.0.0.1", false), "sid=of-reader");
  EXPECT_FALSE(manager_.cookieForUser("second", "other", "127.0.0.1", false));
  UrlRequest request(server_.url("/mine"));
  auto cache = HttpDataEngine::sharedInstance();
  EXPECT_TRUE(cache->cachedResponseForUser(std::string("reader"), &request));
  EXPECT_FALSE(cache->cachedResponseForUser(std::string("second"), &request));

  // The new account asks for itself: no cookie of the first goes with it.
  ASSERT_TRUE(getAndWait(server_.url("/mine")));
  EXPECT_FALSE(server_.requests().back().header("Cookie"));

  // A challenge is answered with the credentials the exchange started with.
  server_.setHandler(basicProtected);
  engine_.get(server_.url("/members"));
  CommInfo::setUsername("third");
  CommInfo::setPassword("pw3");
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  EXPECT_EQ(server_.requests().back().header("Authorization"),
            HttpEngine::createDigest("second", "other"));
}

TEST_F(HttpEngineTest, ASecureCookieFromHttpsNeverTravelsOverPlainHttp) {
  LoopbackServer tls(LoopbackServer::Scheme::kHttps);
  UrlConnection::setTrustedCertificateForTesting(LoopbackServer::testCertificatePem());
  tls.setHandler([](const Request& r) {
    Response a = Response::text(200, "over tls");
    if (r.path == "/login") a.headers.push_back({"Set-Cookie", "sid=s1; Path=/; secure; HttpOnly"});
    return a;
  });
  server_.setResponse("/feed", Response::text(200, "plain"));
  ASSERT_TRUE(getAndWait(tls.url("/login")));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(text(observer_.response()->responseBody()), "over tls");
  // The same host over plain http: no cookie.
  ASSERT_TRUE(getAndWait(server_.url("/feed")));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_FALSE(server_.requests().back().header("Cookie"));
  ASSERT_TRUE(getAndWait(tls.url("/feed")));
  EXPECT_EQ(tls.requests().back().header("Cookie"), "sid=s1");
  tls.stop();
}

TEST_F(HttpEngineTest, A304OrA416WithoutACopyEndsWithNoResponse) {
  server_.setHandler([](const Request& r) {
    if (r.path == "/first") return Response::text(200, "stored");
    return Response::text(r.path == "/range" ? 416 : 304, "");
  });
  engine_.get(server_.url("/unknown"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_FALSE(observer_.response());

  engine_.post(server_.url("/range"), bytes("q"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_FALSE(observer_.response());
  // Not even a stale copy stands in for a refusal.
  engine_.get(server_.url("/first"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  server_.setHandler([](const Request&) { return Response::text(416, ""); });
  engine_.get(server_.url("/first"));
  ASSERT_TRUE(results(4));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_FALSE(observer_.response());
}

TEST_F(HttpEngineTest, ABodyPastTheMemoryLimitFailsTheExchange) {
  // About 64 KiB on the wire, one byte more than the limit once decoded.
  Response bomb = Response::text(200, std::string(HttpEngine::kMaxBodyInMemory + 1, '0'));
  bomb.gzip = true;
  server_.setResponse("/bomb", bomb);
  server_.setResponse("/fine", Response::text(200, "fine"));
  engine_.get(server_.url("/bomb"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }, 60));
  EXPECT_EQ(observer_.code(), -3004);
  EXPECT_FALSE(observer_.response());
  engine_.download(server_.url("/bomb"));  // into memory: the same bound
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }, 60));
  EXPECT_EQ(observer_.code(), -3004);
  EXPECT_FALSE(HttpEngine::localFilePathIfExistsForUrl(server_.url("/bomb")));
  engine_.get(server_.url("/fine"));  // the engine is usable again
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  EXPECT_EQ(text(observer_.response()->responseBody()), "fine");
}

TEST_F(HttpEngineTest, DigestRetryCarriesBothHeadersWithTheExactBytes) {
  server_.setHandler([](const Request& r) {
    if (!r.header("VESK-Authorization")) {
      Response c = Response::text(401, "who?");
      c.headers.push_back({"vesk-www-authenticate",
                           "Digest realm=\"zu-realm\", nonce=\"n0nce42\", qop=\"auth\""});
      return c;
    }
    return Response::text(200, "welcome");
  });
  engine_.get(server_.url("/feed"));
  ASSERT_TRUE(turn([&] { return !observer_.results.empty(); }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(observer_.response()->statusCode(), 200);
  EXPECT_EQ(text(observer_.response()->responseBody()), "welcome");
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[1].header("VESK-Authorization"),
            "Digest username=\"reader\",realm=\"zu-realm\",nonce=\"n0nce42\","
            "response=\"58ecdc8d36633c5c9958ec8607a4e502\"");
  EXPECT_EQ(reqs[1].header("Authorization"), "Basic cmVhZGVyOktyZWx2b1Rhbg==");
  EXPECT_EQ(reqs[1].header("X-User-Agent"), reqs[0].header("X-User-Agent"));
}

TEST_F(HttpEngineTest, BasicRetryKeepsAPostBodyAndSendsNoneForAGet) {
  server_.setHandler(basicProtected);
  engine_.setHeaderField("VESK-Authorization", "stale");
  engine_.post(server_.url("/post"), bytes("<entry/>"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  engine_.get(server_.url("/get"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_EQ(reqs[1].method, "POST");
  EXPECT_EQ(reqs[1].body, "<entry/>");
  EXPECT_EQ(reqs[1].header("Authorization"), "Basic cmVhZGVyOnNlY3JldA==");
  EXPECT_FALSE(reqs[1].header("VESK-Authorization"));
  EXPECT_EQ(reqs[3].method, "GET");
  EXPECT_EQ(reqs[3].body, "");
  EXPECT_EQ(reqs[3].header("Authorization"), "Basic cmVhZGVyOnNlY3JldA==");
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(observer_.response()->statusCode(), 200);
}

TEST_F(HttpEngineTest, RetriesAreBoundedAndAnUnansweredChallengeIsA401) {
  // A server that refuses everything: one cookie, one Digest and one Basic retry, then the
  // 401 is the answer.
  auto n = std::make_shared<std::atomic<int>>(0);
  HttpEngineManager* manager = &manager_;
  server_.setHandler([n, manager](const Request&) {
    if (++*n == 1) manager->onNewCookie("sid=new", "reader", "secret", "127.0.0.1", false);
    Response c = Response::text(401, "denied");
    c.headers.push_back({"VESK-WWW-AUTHENTICATE", "Digest realm=\"R\", nonce=\"N\""});
    c.headers.push_back({"WWW-Authenticate", "Basic realm=\"R\""});
    return c;
  });
  engine_.get(server_.url("/locked"));
  ASSERT_TRUE(results(1));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(observer_.response()->statusCode(), 401);
  EXPECT_EQ(text(observer_.response()->responseBody()), "denied");
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 4u);
  EXPECT_FALSE(reqs[0].header("Cookie"));
  EXPECT_EQ(reqs[1].header("Cookie"), "sid=new");
  EXPECT_TRUE(reqs[2].header("VESK-Authorization"));
  EXPECT_EQ(reqs[3].header("Authorization"), "Basic cmVhZGVyOnNlY3JldA==");
  EXPECT_FALSE(reqs[3].header("VESK-Authorization"));
}

TEST_F(HttpEngineTest, A401WithoutChallengeIsDeliveredNotTheStaleCopy) {
  auto n = std::make_shared<std::atomic<int>>(0);
  server_.setHandler([n](const Request&) {
    if (++*n == 1) return Response::text(200, "old copy");
    return Response::text(401, "log in first");
  });
  engine_.get(server_.url("/x"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  engine_.get(server_.url("/x"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_FALSE(observer_.response()->isCache());
  EXPECT_EQ(observer_.response()->statusCode(), 401);
  EXPECT_EQ(text(observer_.response()->responseBody()), "log in first");
}

TEST_F(HttpEngineTest, MailDomainAccountsGetABasicRetryAfterAnAnsweredDigest) {
  CommInfo::setUsername("x@mail.vesk.com");
  CommInfo::setPassword("pw");
  server_.setHandler([](const Request& r) {
    if (!r.header("VESK-Authorization") && !r.header("Authorization")) {
      Response c = Response::text(401, "");
      c.headers.push_back({"VESK-WWW-AUTHENTICATE", "Digest realm=\"R\",nonce=\"N\""});
      return c;
    }
    return Response::text(200, r.header("VESK-Authorization") ? "digest" : "basic");
  });
  engine_.get(server_.url("/m"));
  ASSERT_TRUE(results(1));
  EXPECT_EQ(text(observer_.response()->responseBody()), "basic");
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 3u);
  EXPECT_EQ(reqs[1].header("VESK-Authorization"),
            "Digest username=\"x@mail.vesk.com\",realm=\"R\",nonce=\"N\","
            "response=\"7435b24c388a201464ba2f6da3d178c7\"");
  EXPECT_EQ(reqs[1].header("Authorization"), "Basic eEBtYWlsLnZlc2suY29tOktyZWx2b1Rhbg==");
  EXPECT_EQ(reqs[2].header("Authorization"), "Basic eEBtYWlsLnZlc2suY29tOnB3");
  EXPECT_FALSE(reqs[2].header("VESK-Authorization"));
}

// --- Downloads -------------------------------------------------------------------------------

class HttpEngineDownloadTest : public HttpEngineTest {
 protected:
  void SetUp() override {
    HttpEngineTest::SetUp();
    for (int i = 0; i < 2000; ++i) whole_.push_back(char('a' + i % 26));
  }
  // Serves whole_ honouring "bytes=N-" ranges the way `mode` says.
  void serve(std::function<Response(const Request&, int64_t offset)> answer) {
    server_.setHandler([answer](const Request& r) {
      int64_t offset = -1;
      if (auto range = r.header("Range")) offset = std::stoll(range->substr(6));
      return answer(r, offset);
    });
  }
  Response partial(int64_t from) {
    Response p = Response::text(206, whole_.substr(from));
    p.headers.push_back({"Content-Range", "bytes " + std::to_string(from) + "-1999/2000"});
    return p;
  }
  void download(bool resume) {
    engine_.setDownloadPath(path_.string());
    engine_.setAllowResumeDownload(resume);
    engine_.download(server_.url("/book"));
  }
  std::string whole_;
  std::filesystem::path path_ = home_.path() / "tmp" / "dl" / "book.part";
};

TEST_F(HttpEngineDownloadTest, ResumeContinuesAPartialFileWith206) {
  serve([this](const Request&, int64_t offset) {
    return offset > 0 ? partial(offset) : Response::text(200, whole_);
  });
  std::filesystem::create_directories(path_.parent_path());
  writeFile(path_, whole_.substr(0, 1000));
  download(true);
  ASSERT_TRUE(turn([&] { return !observer_.results.empty(); }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(server_.requests()[0].header("Range"), "bytes=1000-");
  EXPECT_EQ(readFile(path_), whole_);
  ASSERT_FALSE(observer_.received.empty());
  EXPECT_EQ(observer_.received.back(), (std::pair<int64_t, int64_t>{2000, 2000}));
  EXPECT_EQ(observer_.response()->statusCode(), 206);
}

TEST_F(HttpEngineDownloadTest, AWholeAnswerToARangeStartsTheFileOver) {
  serve([this](const Request&, int64_t) { return Response::text(200, whole_); });
  std::filesystem::create_directories(path_.parent_path());
  writeFile(path_, "stale partial content that must go");
  download(true);
  ASSERT_TRUE(turn([&] { return !observer_.results.empty(); }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);

  // Without resume an older, longer file does not leave its tail behind either.
  writeFile(path_, whole_ + "trailing bytes of an older file");
  download(false);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);
  EXPECT_FALSE(server_.requests()[1].header("Range"));
}

// A link planted where the download goes is never written through (nor its target's bytes
// taken as a partial file to resume): the link is replaced by a file of the download's own.
TEST_F(HttpEngineDownloadTest, ALinkInPlaceOfTheFileIsReplacedNotWrittenThrough) {
  serve([this](const Request&, int64_t offset) {
    return offset > 0 ? partial(offset) : Response::text(200, whole_);
  });
  std::filesystem::create_directories(path_.parent_path());
  const auto target = home_.path() / "notes.txt";
  writeFile(target, "the reader's notes");
  for (const bool resume : {true, false}) {
    std::filesystem::remove(path_);
    std::filesystem::create_symlink(target, path_);
    download(resume);
    ASSERT_TRUE(turn([&] { return observer_.results.size() == (resume ? 1u : 2u); }));
    EXPECT_EQ(observer_.code(), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(path_));
    EXPECT_EQ(readFile(path_), whole_);
    EXPECT_EQ(readFile(target), "the reader's notes");
    EXPECT_FALSE(server_.requests().back().header("Range"));
  }
}

// A file of two names where the download goes (a hard link to a file outside the home, or a
// backup tool's) is neither resumed into nor emptied: the download continues or starts over in
// a copy of its own, the other name keeps its bytes; and such a file is never uploaded.
TEST_F(HttpEngineDownloadTest, AFileOfTwoNamesIsNeitherWrittenThroughNorSent) {
  serve([this](const Request&, int64_t offset) {
    return offset > 0 ? partial(offset) : Response::text(200, whole_);
  });
  std::filesystem::create_directories(path_.parent_path());
  const auto backup = home_.path() / "backup.part";
  writeFile(backup, whole_.substr(0, 1000));
  std::filesystem::create_hard_link(backup, path_);
  download(true);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(server_.requests().back().header("Range"), "bytes=1000-");
  EXPECT_EQ(readFile(path_), whole_);
  EXPECT_EQ(readFile(backup), whole_.substr(0, 1000));

  const auto notes = home_.path() / "notes.txt";
  writeFile(notes, "the reader's notes");
  std::filesystem::remove(path_);
  std::filesystem::create_hard_link(notes, path_);
  download(false);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);
  EXPECT_EQ(readFile(notes), "the reader's notes");
  EXPECT_EQ(std::filesystem::hard_link_count(path_), 1u);

  std::filesystem::create_hard_link(notes, file("photo.jpg"));
  const size_t asked = server_.requestCount();
  engine_.upload(server_.url("/up"), file("photo.jpg").string());
  EXPECT_EQ(observer_.code(), -7);
  engine_.uploadWithForm(server_.url("/up"), file("photo.jpg").string());
  EXPECT_EQ(observer_.code(), -7);
  EXPECT_EQ(server_.requestCount(), asked);
}

// A named pipe planted where the download goes is neither written into (with a reader at its
// other end, the download would go to whoever reads) nor waited on (without one, the open would
// wait for a reader for ever): it is replaced by a file of the download's own.
TEST_F(HttpEngineDownloadTest, APipeInPlaceOfTheFileIsReplacedNotWrittenInto) {
  serve([this](const Request&, int64_t) { return Response::text(200, whole_); });
  std::filesystem::create_directories(path_.parent_path());
  size_t finished = 0;
  for (const bool resume : {true, false}) {
    std::filesystem::remove(path_);
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    // Both ends held open here, so nothing waits even when the pipe is opened.
    const int ends = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ends, 0);
    download(resume);
    const bool done = turn([&] { return observer_.results.size() == finished + 1; });
    ::close(ends);
    ASSERT_TRUE(done);
    ++finished;
    EXPECT_EQ(observer_.code(), 0);
    ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path_)));
    EXPECT_EQ(readFile(path_), whole_);
  }
  // A pipe no one holds open: the download does not wait for a reader.
  std::filesystem::remove(path_);
  ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
  download(false);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == finished + 1; }));
  EXPECT_EQ(observer_.code(), 0);
  ASSERT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path_)));
  EXPECT_EQ(readFile(path_), whole_);
}

TEST_F(HttpEngineDownloadTest, AnImpossibleOrMisplacedRangeIsRefusedAndThePartialFileKept) {
  auto range = std::make_shared<std::string>();
  serve([this, range](const Request&, int64_t) {
    Response p = Response::text(206, whole_.substr(1000));
    p.headers.push_back({"Content-Range", *range});
    return p;
  });
  std::filesystem::create_directories(path_.parent_path());
  size_t expected = 0;
  for (const char* bad : {"bytes 1000-1999/-2000", "bytes 1000-1999/1500",
                          "bytes 1000-999/2000", "bytes 2000-2999/2000",
                          // Not where the partial file ends, though possible in itself.
                          "bytes 0-1999/2000", "bytes 1200-1999/2000"}) {
    *range = bad;
    writeFile(path_, whole_.substr(0, 1000));
    download(true);
    ASSERT_TRUE(turn([&] { return observer_.results.size() == expected + 1; })) << bad;
    ++expected;
    EXPECT_EQ(observer_.code(), -3004) << bad;
    EXPECT_EQ(readFile(path_), whole_.substr(0, 1000)) << bad;
  }
  // An unknown total is no reason to refuse.
  *range = "bytes 1000-1999/*";
  download(true);
  ASSERT_TRUE(turn([&] { return observer_.results.size() == expected + 1; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);
}

TEST_F(HttpEngineDownloadTest, A416RestartsOnceFromZeroThenFails) {
  serve([this](const Request&, int64_t offset) {
    if (offset >= 0) return Response::text(416, "");
    return Response::text(200, whole_);
  });
  std::filesystem::create_directories(path_.parent_path());
  writeFile(path_, whole_ + "more than the server has");
  download(true);
  ASSERT_TRUE(turn([&] { return !observer_.results.empty(); }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);
  auto reqs = server_.requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_TRUE(reqs[0].header("Range"));
  EXPECT_FALSE(reqs[1].header("Range"));

  // A server that answers 416 even without a range: a failure, never an empty success.
  serve([](const Request&, int64_t) { return Response::text(416, ""); });
  writeFile(path_, whole_);
  download(true);
  ASSERT_TRUE(results(2));
  EXPECT_EQ(observer_.code(), -3004);
  EXPECT_EQ(server_.requestCount(), 4u);  // two more tries
}

TEST_F(HttpEngineDownloadTest, SizesPastTheBoundOrTheDiskAreRefusedAndTheFileRemoved) {
  std::filesystem::create_directories(path_.parent_path());
  auto answer = std::make_shared<Response>();
  serve([answer](const Request&, int64_t) { return *answer; });

  // A claim of 2 GiB (the bytes never come) is refused before anything is written, and the
  // partial file of an earlier attempt goes with it; so is a range answer whose total claims
  // as much.
  *answer = Response::text(200, whole_);
  answer->contentLength = size_t{2} << 30;
  writeFile(path_, whole_.substr(0, 1000));
  download(true);
  ASSERT_TRUE(results(1));
  EXPECT_EQ(observer_.code(), kErrOverLimit);
  EXPECT_FALSE(std::filesystem::exists(path_));
  *answer = partial(1000);
  answer->headers = {{"Content-Range", "bytes 1000-1999/2147483648"}};
  writeFile(path_, whole_.substr(0, 1000));
  download(true);
  ASSERT_TRUE(results(2));
  EXPECT_EQ(observer_.code(), kErrOverLimit);
  EXPECT_FALSE(std::filesystem::exists(path_));

  // Within a raised bound but past what the disk holds: refused for want of space.
  *answer = Response::text(200, whole_);
  answer->contentLength = size_t{1} << 60;
  engine_.setMaxDownloadSize(std::numeric_limits<int64_t>::max());
  download(false);
  ASSERT_TRUE(results(3));
  EXPECT_EQ(observer_.code(), kErrCacheFull);
  EXPECT_FALSE(std::filesystem::exists(path_));

  // Without a declared size the body is cut at the bound, chunked or up to the close.
  for (bool chunked : {true, false}) {
    SCOPED_TRACE(chunked ? "chunked" : "until the close");
    *answer = Response::text(200, whole_);
    answer->chunked = chunked;
    answer->chunkSize = 100;
    answer->noContentLength = !chunked;
    const size_t before = observer_.results.size();
    engine_.setMaxDownloadSize(1500);
    download(false);
    ASSERT_TRUE(results(before + 1));
    EXPECT_EQ(observer_.code(), kErrOverLimit);
    EXPECT_FALSE(std::filesystem::exists(path_));
    for (const auto& [received, total] : observer_.received) EXPECT_LE(received, 1500);
  }

  // The bound is a most, not a size: a file of exactly that size arrives, and the bound holds
  // for one operation only.
  *answer = Response::text(200, whole_);
  engine_.setMaxDownloadSize(2000);
  download(false);
  ASSERT_TRUE(results(6));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(readFile(path_), whole_);
  EXPECT_EQ(engine_.maxDownloadSize(), HttpEngine::kMaxDownloadSize);
}

TEST_F(HttpEngineDownloadTest, LengthCheckAndTheImageCache) {
  // Chunked with a Content-Length that does not match what arrived.
  Response lying = Response::text(200, whole_);
  lying.chunked = true;
  lying.headers.push_back({"Content-Length", "5000"});
  server_.setResponse("/lying", lying);
  engine_.download(server_.url("/lying"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  EXPECT_EQ(observer_.code(), -3004);
  EXPECT_FALSE(HttpEngine::localFilePathIfExistsForUrl(server_.url("/lying")));

  // The same mismatch is expected of a compressed body.
  Response zipped = lying;
  zipped.gzip = true;
  server_.setResponse("/zipped", zipped);
  engine_.download(server_.url("/zipped"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(observer_.code(), 0);
  EXPECT_EQ(text(observer_.response()->responseBody()), whole_);

  // A body cut short of its Content-Length is a broken connection.
  Response cut = Response::text(200, whole_.substr(0, 100));
  cut.contentLength = 2000;
  server_.setResponse("/cut", cut);
  engine_.download(server_.url("/cut"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  EXPECT_EQ(observer_.code(), -3003);

  // A complete download into memory lands in the image cache.
  server_.setResponse("/img", Response::text(200, whole_, "image/png"));
  engine_.setIsOfflineDownload(true);
  engine_.download(server_.url("/img"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 4; }));
  EXPECT_EQ(observer_.code(), 0);
  auto cached = HttpEngine::localFilePathIfExistsForUrl(server_.url("/img"));
  ASSERT_TRUE(cached);
  EXPECT_EQ(readFile(*cached), whole_);
  EXPECT_FALSE(server_.requests().back().header("Range"));

  // An error page never goes into the partial file.
  server_.setResponse("/gone", Response::text(404, "not here"));
  std::filesystem::create_directories(path_.parent_path());
  writeFile(path_, whole_.substr(0, 10));
  engine_.setDownloadPath(path_.string());
  engine_.setAllowResumeDownload(true);
  engine_.setAcceptGzipCompress(false);
  engine_.download(server_.url("/gone"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 5; }));
  EXPECT_EQ(observer_.response()->statusCode(), 404);
  EXPECT_EQ(text(observer_.response()->responseBody()), "not here");
  EXPECT_EQ(readFile(path_), whole_.substr(0, 10));
  EXPECT_EQ(server_.requests().back().header("Accept-Encoding"), "");
}

// --- Failures --------------------------------------------------------------------------------

TEST_F(HttpEngineTest, TimeOutAndRefusalWithAndWithoutACachedCopy) {
  HttpEngine::setRequestTimeoutIntervalForTesting(0.3);
  auto n = std::make_shared<std::atomic<int>>(0);
  server_.setHandler([n](const Request&) {
    if (++*n == 1) return Response::text(200, "stale but useful");
    Response late = Response::text(200, "late");
    late.delayBeforeHeaders = std::chrono::milliseconds(3000);
    return late;
  });
  engine_.get(server_.url("/page"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  engine_.get(server_.url("/page"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }, 3));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_TRUE(observer_.response()->isCache());
  EXPECT_EQ(text(observer_.response()->responseBody()), "stale but useful");

  engine_.setUseCacheIfFail(false);
  engine_.get(server_.url("/page"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }, 3));
  EXPECT_EQ(observer_.code(), -3002);

  engine_.get(server_.url("/uncached"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 4; }, 3));
  EXPECT_EQ(observer_.code(), -3002);

  engine_.get("http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/");
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 5; }));
  EXPECT_EQ(observer_.code(), -3003);
  engine_.get("not a url at all");
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 6; }));
  EXPECT_EQ(observer_.code(), -3001);
}

TEST_F(HttpEngineTest, StateChangingPostsNeitherReadNorFillTheCache) {
  auto down = std::make_shared<std::atomic<bool>>(false);
  server_.setHandler([down](const Request&) {
    Response r = Response::text(200, "subscribed");
    if (*down) r.dropWithoutAnswer = true;
    return r;
  });
  // A cached answer for the same URL and body exists (a plain POST stored it).
  engine_.post(server_.url("/subscribe"), bytes("<sub id=\"1\"/>"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  *down = true;
  engine_.setCacheEnabled(false);
  engine_.post(server_.url("/subscribe"), bytes("<sub id=\"1\"/>"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(observer_.code(), -3003);

  // A successful one leaves nothing behind.
  *down = false;
  engine_.setCacheEnabled(false);
  engine_.post(server_.url("/rate"), bytes("5"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  EXPECT_EQ(observer_.code(), 0);
  *down = true;
  engine_.post(server_.url("/rate"), bytes("5"));  // cache allowed, but there is no copy
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 4; }));
  EXPECT_EQ(observer_.code(), -3003);
}

TEST_F(HttpEngineTest, ALostConnectionAfterTheHeaderDeliversTheCopyNotThePartialBody) {
  auto n = std::make_shared<std::atomic<int>>(0);
  server_.setHandler([n](const Request&) {
    if (++*n == 1) return Response::text(200, "complete copy");
    Response broken = Response::text(200, std::string(1000, 'p'));
    broken.dropAfterBodyBytes = 10;
    return broken;
  });
  engine_.get(server_.url("/a"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  engine_.get(server_.url("/a"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_TRUE(observer_.response()->isCache());
  EXPECT_EQ(text(observer_.response()->responseBody()), "complete copy");
}

TEST_F(HttpEngineTest, GzipBodiesArriveDecoded) {
  Response gz = Response::text(200, std::string(20000, 'g'));
  gz.gzip = true;
  server_.setResponse("/gz", gz);
  engine_.get(server_.url("/gz"));
  ASSERT_TRUE(turn([&] { return !observer_.results.empty(); }));
  ASSERT_EQ(observer_.code(), 0);
  EXPECT_EQ(text(observer_.response()->responseBody()), std::string(20000, 'g'));
}

// --- Cancel ----------------------------------------------------------------------------------

TEST_F(HttpEngineTest, CancelInEveryStateReportsMinusSixAtOnceAndNothingAfter) {
  Response slow = Response::text(200, "slow");
  slow.delayBeforeHeaders = std::chrono::milliseconds(200);
  server_.setResponse("/slow", slow);
  Response stream = Response::text(200, std::string(100000, 's'));
  stream.chunked = true;
  stream.chunkSize = 1000;
  stream.delayBetweenChunks = std::chrono::milliseconds(2);
  server_.setResponse("/stream", stream);
  writeFile(file("up.bin"), std::string(5000, 'u'));

  std::vector<std::function<void()>> starts = {
      [&] { engine_.get(server_.url("/slow")); },
      [&] { engine_.post(server_.url("/slow"), bytes("p")); },
      [&] { engine_.deleteWithUrl(server_.url("/slow")); },
      [&] { engine_.download(server_.url("/slow")); },
      [&] { engine_.upload(server_.url("/slow"), file("up.bin").string()); },
      [&] { engine_.uploadWithForm(server_.url("/slow"), file("up.bin").string()); },
      [&] { engine_.get(std::nullopt); },  // a deferred error pending
  };
  size_t expected = 0;
  for (auto& start : starts) {
    start();
    EXPECT_TRUE(engine_.isBusy());
    engine_.cancel();
    ++expected;
    ASSERT_EQ(observer_.results.size(), expected);
    EXPECT_EQ(observer_.code(), -6);
    EXPECT_FALSE(observer_.response());
    EXPECT_FALSE(engine_.isBusy());
  }
  // Mid-body, from inside a progress callback.
  engine_.setDownloadPath(file("stream.bin").string());
  observer_.onReceived = [&](int64_t) {
    observer_.onReceived = nullptr;
    engine_.cancel();
  };
  engine_.download(server_.url("/stream"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == expected + 1; }));
  ++expected;
  EXPECT_EQ(observer_.code(), -6);
  EXPECT_EQ(engine_.downloadHandle(), -1);
  ASSERT_TRUE(results(expected));
}

TEST_F(HttpEngineTest, TheObserverMayStartTheNextExchangeOrReleaseTheEngine) {
  server_.setResponse("/one", Response::text(200, "1"));
  server_.setResponse("/two", Response::text(200, "2"));
  observer_.onResult = [&](HttpEngine* e, int, const std::shared_ptr<HttpResponse>& r) {
    if (text(r->responseBody()) == "1") e->get(server_.url("/two"));
  };
  engine_.get(server_.url("/one"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  EXPECT_EQ(text(observer_.response()->responseBody()), "2");

  // An engine released by its observer in the middle of its own result.
  auto owned = manager_.getEngine();
  Observer o;
  std::shared_ptr<HttpEngine> keep = owned;
  o.onResult = [&](HttpEngine*, int, const std::shared_ptr<HttpResponse>&) {
    manager_.releaseEngine(keep);
    keep.reset();
  };
  owned->setObserver(&o);
  owned->get(server_.url("/one"));
  owned.reset();
  ASSERT_TRUE(turn([&] { return !o.results.empty(); }));
  EXPECT_EQ(o.code(), 0);
  EXPECT_EQ(manager_.engineCount(), 0u);
}

// --- Uploads and counters ----------------------------------------------------------------------

TEST_F(HttpEngineTest, UploadsAndByteCounters) {
  server_.setResponse("/up", Response::text(200, "stored"));
  std::string payload(70000, 'u');
  writeFile(file("photo.jpg"), payload);
  engine_.upload(server_.url("/up"), file("photo.jpg").string());
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 1; }));
  EXPECT_EQ(observer_.code(), 0);
  ASSERT_FALSE(observer_.sent.empty());
  EXPECT_EQ(observer_.sent.back(), (std::pair<int64_t, int64_t>{70000, 70000}));
  EXPECT_EQ(server_.requests()[0].body, payload);
  EXPECT_EQ(server_.requests()[0].method, "POST");
  EXPECT_EQ(engine_.totalSentSize(), 400 + 70000);
  EXPECT_EQ(engine_.totalReceivedSize(), 400);

  engine_.uploadWithForm(server_.url("/up"), file("photo.jpg").string());
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 2; }));
  auto req = server_.requests()[1];
  auto type = req.header("Content-Type");
  ASSERT_TRUE(type);
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(type->rfind(prefix, 0), 0u);
  std::string boundary = type->substr(prefix.size());
  EXPECT_EQ(boundary.rfind("--------------------819560", 0), 0u);
  EXPECT_EQ(req.body, "--" + boundary + "\r\n" +
                          "Content-Disposition: form-data; name=\"uploaded\"; "
                          "filename=\"photo.jpg\"\r\n\r\n" +
                          payload + "\r\n--" + boundary + "--\r\n");

  server_.setResponse("/get", Response::text(200, std::string(1234, 'g')));
  int64_t received = engine_.totalReceivedSize();
  int64_t sentBefore = engine_.totalSentSize();
  engine_.get(server_.url("/get"));
  ASSERT_TRUE(turn([&] { return observer_.results.size() == 3; }));
  EXPECT_EQ(engine_.totalReceivedSize(), received + 400 + 1234);
  EXPECT_EQ(engine_.totalSentSize(), sentBefore + 400);
}

TEST(HttpEngineStaticTest, ContentRangeAndBasicCredentials) {
  int64_t start = -1, total = -1;
  EXPECT_TRUE(HttpEngine::parseContentRange("bytes 1000-1999/2000", &start, &total));
  EXPECT_EQ(start, 1000);
  EXPECT_EQ(total, 2000);
  EXPECT_TRUE(HttpEngine::parseContentRange("bytes 7/9", &start, nullptr));
  EXPECT_EQ(start, 0);
  EXPECT_FALSE(HttpEngine::parseContentRange("items 1-2/3", &start, &total));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(total, 0);
  EXPECT_TRUE(HttpEngine::parseContentRange("bytes x-y/z", &start, &total));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(total, 0);
  // A doubled sign reads as no number (and must not overflow when negated).
  EXPECT_TRUE(HttpEngine::parseContentRange("bytes 0-1/--9223372036854775808", &start, &total));
  EXPECT_EQ(total, 0);
  EXPECT_TRUE(HttpEngine::parseContentRange("bytes 5-9/-12", &start, &total));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(total, -12);
  EXPECT_EQ(HttpEngine::createDigest("reader", "secret"), "Basic cmVhZGVyOnNlY3JldA==");
  EXPECT_EQ(HttpEngine::createDigest(std::nullopt, std::nullopt), "Basic KG51bGwpOihudWxsKQ==");
}

}  // namespace
}  // namespace zu
